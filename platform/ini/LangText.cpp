/*
 * Maps language numbers to file names under Language/ and reads interface texts from the chosen
 * file, falling back to the English file. SetLanguage stores a resolved path in the CLangText, and
 * each lookup passes that path, a section and a key to Lookup, which reads the INI file afresh
 * every time. FormatLangText works on the text alone, walking it once and replacing each
 * placeholder it recognises with the next argument of the fitting kind.
 */
#include "platform/ini/LangText.h"

#include "platform/ini/IniFile.h"
#include "platform/sys/AppDir.h"

CLangText g_langText;

namespace {

// Indexed by language number; entries 0 and 1 are the same file.
const char* const kLanguageFiles[10] = {
    "Language/chinese.ini",    "Language/chinese.ini", "Language/english.ini", "Language/Chinese(fanti).ini",
    "Language/Russia.ini",     "Language/Arabic.ini",  "Language/Persia.ini",  "Language/Turkish.ini",
    "Language/Vietnamese.ini", "Language/Korean.ini",
};

constexpr int kEnglish = 2;

// An empty path goes straight to English. A key that is present but empty in the current file also
// falls back, since only the result's emptiness is tested.
QString Lookup(const QString& path, const QString& section, const QString& key)
{
    QString text;
    if (!path.isEmpty())
        text = ReadIniString(section, key, path);
    if (text.isEmpty())
        text = ReadIniString(section, key, LanguageFileName(kEnglish));
    return text;
}

} // namespace

QString LanguageFileName(int number)
{
    // The unsigned cast turns negative numbers into large ones, so -1 reads as empty just as 10
    // does.
    if (unsigned(number) > 9)
        return {};
    return QString::fromUtf8(kLanguageFiles[number]);
}

void CLangText::SetLanguage(int number)
{
    if (unsigned(number) <= 9)
        path = ResolveProgramPath(LanguageFileName(number));
    languageNumber = number;
}

QString CLangText::ReadSectionKey(const QString& key) const
{
    return Lookup(path, section, key);
}

QString LoadLangText(const CLangText& langText, const QString& section, const QString& key)
{
    return Lookup(langText.path, section, key);
}

QString LoadLangText(const CLangText& langText, const QString& section, int key)
{
    return Lookup(langText.path, section, QString::number(key));
}

QString FormatLangText(const QString& text, std::initializer_list<LangArg> args)
{
    QString out;
    out.reserve(text.size() + 16);
    auto next = args.begin();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '%' that ends the text is copied as a plain character.
        if (text[i] != '%' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // flags, width, length modifiers, then the conversion letter
        qsizetype j = i + 1;
        bool leftAlign = false, zeroPad = false, plus = false, space = false;
        for (; j < text.size() && QStringLiteral("-0+ #").contains(text[j]); ++j) {
            leftAlign |= text[j] == '-';
            zeroPad |= text[j] == '0';
            plus |= text[j] == '+';
            space |= text[j] == ' ';
        }
        int width = 0;
        for (; j < text.size() && text[j].isDigit() && width < 100; ++j)
            width = width * 10 + text[j].digitValue();
        while (j < text.size() && QStringLiteral("hlLqjzt").contains(text[j]))
            ++j;
        const bool wantsNumber = j < text.size() && QStringLiteral("diu").contains(text[j]);
        const bool wantsText = j < text.size() && text[j] == 's';
        // On a mismatch `next` stays put and only the '%' is copied; the rest of the sequence is
        // copied as plain characters on the following turns.
        const bool fits = next != args.end() && ((wantsNumber && !next->isText) || (wantsText && next->isText));
        if (!fits) {
            out += text[i]; // not ours to fill: shown as it stands
            continue;
        }
        QString value;
        if (wantsText) {
            value = next->text;
        } else {
            // 'u' prints the bit pattern as unsigned, so -1 gives 4294967295; '+' and ' ' apply
            // only to %d and %i with a non-negative number.
            value = text[j] == 'u' ? QString::number(uint(next->number)) : QString::number(next->number);
            if (text[j] != 'u' && next->number >= 0 && (plus || space))
                value.prepend(plus ? '+' : ' ');
        }
        if (value.size() < width) {
            if (leftAlign)
                value = value.leftJustified(width, ' ');
            else if (zeroPad && wantsNumber) {
                const bool sign = value.startsWith('-') || value.startsWith('+') || value.startsWith(' ');
                // Zeros go after any sign: -42 under "%05d" is "-42", two short of 5, so it
                // becomes "-0042".
                value.insert(sign ? 1 : 0, QString(width - value.size(), '0'));
            } else
                value = value.rightJustified(width, ' ');
        }
        out += value;
        ++next;
        // Together with the loop's ++i, this moves past the conversion letter.
        i = j;
    }
    return out;
}
