/*
 * Turns Form1's texts and choice indices into one FormOutputs: the inputs are read and clamped,
 * the card load is cut down to the screen, then module counts, rows per data group, the largest
 * load, recording time, card counts, refresh rate and brightness efficiency follow in that order,
 * later steps using earlier results. Each result is stored in a member narrowed to float before it
 * is shown, so a step skipped for a zero divisor leaves the last calculation's value in its label.
 * The constructor fills the grey tables that the refresh step reads.
 */
#include "selguide/SelectionCalculator.h"

#include "selguide/CardModels.h"
#include "selguide/ComboEntries.h"
#include "selguide/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

// Separates the lines of the feature list, the error list and the recording time; Form1 turns each
// into a line feed before showing it.
const QString kLineEnd = QStringLiteral("\r\n");

// Any negative index, as a choice box without a selection gives, becomes the start entry; other
// indices pass unchanged.
int OrStart(int index, int start)
{
    return index < 0 ? start : index;
}

double Ceil(double x)
{
    return std::ceil(x);
}

// Narrows a result to single precision, the type every working member keeps; later steps see the
// rounded value.
float F(double x)
{
    return float(x);
}

} // namespace

SelectionCalculator::SelectionCalculator()
{
    changshu_initial();
}

void SelectionCalculator::changshu_initial()
{
    ::changshu_initial(m_tables);
}

const QStringList& SelectionCalculator::ColouredControls()
{
    static const QStringList names = {QStringLiteral("Text1"),   QStringLiteral("Text2"),   QStringLiteral("Text5"),
                                      QStringLiteral("Text6"),   QStringLiteral("Text7"),   QStringLiteral("Text8"),
                                      QStringLiteral("Text9"),   QStringLiteral("Text10"),  QStringLiteral("Text11"),
                                      QStringLiteral("Label13"), QStringLiteral("Label15"), QStringLiteral("Label23"),
                                      QStringLiteral("Label28"), QStringLiteral("Label31"), QStringLiteral("Label33"),
                                      QStringLiteral("Label44"), QStringLiteral("Label46"), QStringLiteral("Label5")};
    return names;
}

FormOutputs SelectionCalculator::parameter_calculate1(const FormInputs& in)
{
    FormOutputs out;

    // Choice boxes without a selection take their start entries.
    out.Combo2 = OrStart(in.Combo2, kScanStart);
    out.Combo3 = OrStart(in.Combo3, kFrameRateStart);
    out.Combo5 = OrStart(in.Combo5, kGreyLevelStart);
    out.Combo6 = OrStart(in.Combo6, kClockStart);
    out.Combo7 = OrStart(in.Combo7, kMultipleStart);
    out.Combo8 = OrStart(in.Combo8, kGreyModeStart);
    auto error = [&](const QString& text) { out.Label48 += text + kLineEnd; };

    // Inputs; a card never drives more than the screen.
    const double screenW = ReadInteger(in.Text1);
    const double screenH = ReadInteger(in.Text2);
    const double moduleW = ReadInteger(in.Text5);
    const double moduleH = ReadInteger(in.Text6);
    const double groups = ReadInteger(in.Text7);
    double loadW = ReadInteger(in.Text8);
    double loadH = ReadInteger(in.Text9);
    const double hs = ReadInteger(in.Text10);
    const double oe = ReadInteger(in.Text11);
    const int scan = ScanLines(out.Combo2);
    const int fps = FramesPerSecond(out.Combo3);
    // Grey level and mode are clamped to 0..15 and 0..2, and the clock index to the list, so A and
    // B never index past the 48 table entries.
    const int k = std::clamp(out.Combo5, 0, 15);
    const QStringList clocks = ClockEntries();
    const double clock = ClockHz(clocks[std::clamp(out.Combo6, 0, int(clocks.size()) - 1)]);
    const int mult = RefreshMultiple(out.Combo7);
    const int m = std::clamp(out.Combo8, 0, 2);
    // A load larger than the screen is cut to it and its box rewritten: a screen 128 wide with a
    // load of 200 gives 128.
    if (screenW < loadW) {
        loadW = screenW;
        out.Text8 = IntegerText(loadW);
    }
    if (screenH < loadH) {
        loadH = screenH;
        out.Text9 = IntegerText(loadH);
    }

    // A zero divisor leaves the values it would give as they were and marks its box.
    if (moduleW == 0)
        out.red << QStringLiteral("Text5");
    if (moduleH == 0)
        out.red << QStringLiteral("Text6");
    if (groups == 0)
        out.red << QStringLiteral("Text7");
    if (loadW == 0)
        out.red << QStringLiteral("Text8");
    if (loadH == 0)
        out.red << QStringLiteral("Text9");

    // Model features.
    const CardModel* model = FindCardModel(in.Combo4);
    if (model)
        out.Label2 = model->features.join(kLineEnd);

    // Modules across and down.
    if (moduleW != 0)
        m_across = F(screenW / moduleW);
    if (moduleH != 0)
        m_down = F(screenH / moduleH);
    out.Label12 = QStringLiteral("屏体横向模组个数：");
    out.Label14 = QStringLiteral("屏体纵向模组个数：");
    out.Label13 = format_float_number(m_across);
    out.Label15 = format_float_number(m_down);

    // Rows per data group.
    if (groups != 0)
        m_rowsPerGroup = F(moduleH / groups);
    // gH is read back from the float member, so the whole-number test sees the stored value;
    // modules 8 high in 3 groups give 2.67, an error and both boxes marked.
    const double gH = m_rowsPerGroup;
    out.Label23 = format_float_number(gH);
    if (gH != std::trunc(gH)) {
        error(QStringLiteral("** 模组信息设置错误！      "));
        out.red << QStringLiteral("Text6") << QStringLiteral("Text7");
    }

    // Largest card load height: 16 data groups.
    m_maxHeight = F(std::min(RoundHalfEven(gH * 16.0), 9999.0));
    out.Label50 = QStringLiteral("( <=") + IntegerText(m_maxHeight) + QStringLiteral(" )");
    if (m_maxHeight < loadH) {
        error(QStringLiteral("**“单卡带载高度”设置错误！      "));
        out.red << QStringLiteral("Text9");
    }

    // Largest card load width: the pixel rate of the card over the load height.
    const double pixelRate = model && model->v2Evod ? 3000000.0 : 1000000.0;
    if (loadH != 0)
        m_maxWidth = F(std::min(RoundHalfEven(pixelRate / fps / 347.0 * 256.0 / loadH), 9999.0));
    out.Label49 = QStringLiteral("( <=") + IntegerText(m_maxWidth) + QStringLiteral(" )");
    if (m_maxWidth < loadW) {
        error(QStringLiteral("**“单卡带载宽度”设置错误！      "));
        out.red << QStringLiteral("Text8");
    }

    // Recording time of one card: modules across the load, data groups down it, and the
    // bytes of one group row rounded up to 256.
    if (model && moduleW != 0 && gH != 0) {
        // E.g. load 128 × 128, modules 32 wide, 8 rows per group: 4 modules across, 16 groups down
        // and 8 × 32 = 256 bytes a row, so one second takes 16 × 4 × 256 × fps bytes.
        const double across = Ceil(loadW / moduleW);
        const double down = Ceil(loadH / gH);
        const double rowBytes = Ceil(gH * moduleW / 256.0) * 256.0;
        const double framesBytes = down * across * (rowBytes * fps);
        if (framesBytes != 0)
            m_seconds = model->storageBytes / framesBytes;
    }
    out.Label28 = QStringLiteral("  ") + IntegerText(RoundHalfEven(m_seconds)) + QStringLiteral(" 秒") + kLineEnd +
        QStringLiteral("(") + format_float_number(m_seconds / 60.0) + QStringLiteral(" 分钟)");

    // Cards across, down and in total.
    if (loadW != 0)
        m_cardsAcross = F(screenW / loadW);
    if (loadH != 0)
        m_cardsDown = F(screenH / loadH);
    // A count shows its ratio and, in brackets, the whole cards needed: 300 / 128 gives 2.3(3).
    auto cards = [](float count) {
        return format_float_number(count) + QStringLiteral("(") + IntegerText(Ceil(count)) + QStringLiteral(")");
    };
    out.Label31 = cards(m_cardsAcross);
    out.Label33 = cards(m_cardsDown);
    out.Label5 = format_float_number(F(double(m_cardsAcross) * m_cardsDown)) + QStringLiteral("(") +
        IntegerText(Ceil(m_cardsAcross) * Ceil(m_cardsDown)) + QStringLiteral(")");
    // Card counts and recording time follow from the load, so a marked load box marks them too.
    if (out.red.contains(QStringLiteral("Text8")) || out.red.contains(QStringLiteral("Text9")))
        out.red << QStringLiteral("Label28") << QStringLiteral("Label31") << QStringLiteral("Label33")
                << QStringLiteral("Label5");

    // The times are typed in units of 8 ns: 32 shows as (256ns).
    out.Label38 = QStringLiteral("(") + IntegerText(hs * 8) + QStringLiteral("ns)");
    out.Label39 = QStringLiteral("(") + IntegerText(oe * 8) + QStringLiteral("ns)");

    // Refresh rate: the shift time of one line of a data group plus its per-byte overhead,
    // then the HS and OE times of every scan line.
    const int slotCount = m_tables.A(m, k);
    // E.g. 8 rows, load width 128, clock 125000000 Hz: d = 1024 and t = 1024 + 128 × 4 = 1536;
    // with HS and OE 32 and scan 8, line = 1536 + 128 × 8 = 2560.
    const float d = F(gH * loadW);
    const float t = F(125000000.0 / clock * d + std::trunc(RoundHalfEven(d) / 8.0) * 4.0);
    const float line = F(t + (hs + 3.0 * oe) * scan);
    if (line != 0) {
        // Mode 0 at entry 3 gives 15 slots, so the refresh is 125000000 / (2560 × 15) ≈ 3255 at
        // multiple 1; a zero line leaves refresh and efficiency as they were.
        m_refresh = F(125000000.0 / (double(line) * slotCount) * mult);
        // Brightness efficiency, each step in single precision.
        float e = F(std::ldexp(1.0, k + 1) - 1.0);
        e = e / F(std::ldexp(1.0, m_tables.B(m, k)));
        e = e / F(slotCount);
        e = e * t;
        e = e / line;
        e = e * 100.0f;
        m_efficiency = e;
    }
    // IntegerText cuts the refresh toward zero instead of rounding it.
    out.Label44 = IntegerText(m_refresh);
    out.Label46 = format_float_number(m_efficiency);
    return out;
}
