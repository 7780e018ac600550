// The widget tests' application object (on the offscreen platform CTest sets).
#pragma once

// Makes the process's QApplication when there is no application object yet.
void EnsureGuiApplication();
