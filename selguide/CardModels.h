// The receiving-card models the calculator knows: their names as the model box lists them, the
// bytes one card stores and the features shown for each.
#pragma once

#include <QString>
#include <QStringList>

struct CardModel {
    QString name;
    double storageBytes;
    // The V2Evod cards drive three times the pixel rate of the other models.
    bool v2Evod;
    // The lines of the feature list, first line "主要特性:".
    QStringList features;
};

// The four models in the order of the model box.
const QList<CardModel>& CardModels();

// The model whose name is exactly `text`, or null for any other text.
const CardModel* FindCardModel(const QString& text);
