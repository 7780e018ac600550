/*
 * Holds the fixed table of card models and looks models up by exact name.
 */
#include "selguide/CardModels.h"

namespace {

QStringList V2EvodFeatures(const QString& storageLine)
{
    // The shared feature list has six lines, and only the second, the storage line, differs
    // between the V2Evod sizes.
    return {QStringLiteral("主要特性:"),
            QStringLiteral("1: 同异步双模式全彩控制卡"),
            storageLine,
            QStringLiteral("3: 支持32扫，支持高刷芯片，595/5958译码"),
            QStringLiteral("4: 可任意级联，高度上可带16组数据"),
            QStringLiteral("5: 灰度等级：2~65536，刷新率可达16KHZ")};
}

} // namespace

const QList<CardModel>& CardModels()
{
    // A function-local static is built once, on the first call; references and pointers into it
    // stay valid until the program ends.
    static const QList<CardModel> models = {
        {QStringLiteral("QN-V2Evod(75)-4GB"), 939524096.0, true,
         V2EvodFeatures(QStringLiteral("2: 存储容量：4GB(32Gbit)"))},
        {QStringLiteral("QN-V2Evod(75)-8GB"), 1879048192.0, true,
         V2EvodFeatures(QStringLiteral("2: 存储容量：8GB(64Gbit)"))},
        {QStringLiteral("QN-V2Evod(75)-16GB"), 3623878656.0, true,
         V2EvodFeatures(QStringLiteral("2: 存储容量：16GB(128Gbit)"))},
        {QStringLiteral("QN-K2(75)-1GB"),
         268435456.0,
         false,
         {QStringLiteral("主要特性:"), QStringLiteral("1: 同异步双模式全彩控制卡"),
          QStringLiteral("2: 存储容量：1GB(8Gbit)"), QStringLiteral("3: 可任意级联，高度上可带16组数据"),
          QStringLiteral("4: 灰度等级：2~65536，刷新率可达16KHZ")}},
    };
    return models;
}

const CardModel* FindCardModel(const QString& text)
{
    // A linear, exact and case-sensitive search; the returned pointer points into the static list.
    for (const CardModel& model : CardModels())
        if (model.name == text)
            return &model;
    return nullptr;
}
