// The texts of the interface, read from the language file of the chosen language.
//
// Language files are INI files in the program folder's Language/ folder; sections are named
// after the window that shows the texts (DIALOG_VEXALO, PUBLIC, IMR_MENU ...) and keys are the
// decimal ids of controls, commands and messages. Nothing is cached: a language switch takes
// effect with the next lookup. A text that the current language's file lacks (the file, the
// section or the key) is taken from the English file, so a missing file or a language number
// outside 0..9 never blanks the interface.
#pragma once

#include <QString>

#include <initializer_list>

class CLangText {
public:
    // Full path of the current language file; empty until SetLanguage gives it one.
    QString path;
    // The section ReadSectionKey reads from; callers set it before a run of lookups.
    QString section;
    // 0..9 as chosen at start or by the language menu; other values are kept as given.
    int languageNumber = 0;

    // Sets the language number and, for 0..9, the path of that language's file; for any other
    // number the path stays as it was.
    void SetLanguage(int number);

    // The text of `key` in the current section (at most 259 characters); English when the
    // current file has none; empty when neither has it.
    QString ReadSectionKey(const QString& key) const;
    QString ReadSectionKey(int key) const { return ReadSectionKey(QString::number(key)); }
};

// The process-wide language texts.
extern CLangText g_langText;

// The file name (relative to the program folder) of a language number 0..9; empty otherwise.
QString LanguageFileName(int number);

// The text of `key` in `section` of the language file of `langText`, with the English
// fallback of ReadSectionKey.
QString LoadLangText(const CLangText& langText, const QString& section, const QString& key);
QString LoadLangText(const CLangText& langText, const QString& section, int key);

// One value for a placeholder of a language text: a number or a text.
struct LangArg {
    LangArg(int n) : isText(false), number(n) {}
    LangArg(const QString& t) : isText(true), text(t) {}
    LangArg(const char* t) : isText(true), text(QString::fromUtf8(t)) {}
    bool isText;
    int number = 0;
    QString text;
};

// Fills the placeholders of a language text with `args` in order, as the language files write
// them: "%d", "%i" and "%u" take a number, "%s" a text, each with the flags and width of the
// C format ("%03d", "%-5s") and length modifiers ("%ld") allowed. "%%" gives "%". A placeholder
// whose argument is missing or of the other kind (the argument then waits for a placeholder of
// its kind), and any other '%' sequence a translator may have written ("%n", "%x" ...), is
// shown as it stands: a text never reads arguments that are not there.
QString FormatLangText(const QString& text, std::initializer_list<LangArg> args);
inline QString FormatLangText(const QString& text, int value)
{
    return FormatLangText(text, {LangArg(value)});
}
