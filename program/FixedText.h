// Fixed-length wide text fields of the program model.
//
// A field of N UTF-16 code units holds at most N - 1 characters (the last unit is the
// terminator in the stored layout). Every assignment is cut to that length, and a cut never
// leaves half of a surrogate pair behind.
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Cuts `text` to at most `maxUnits` UTF-16 code units without splitting a surrogate pair.
inline std::u16string CutUtf16(std::u16string_view text, std::size_t maxUnits)
{
    if (text.size() <= maxUnits)
        return std::u16string(text);
    std::size_t n = maxUnits;
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return std::u16string(text.substr(0, n));
}

template <std::size_t N>
class FixedText {
    static_assert(N >= 2, "a text field holds at least one character");

public:
    static constexpr std::size_t kCapacity = N; // code units including the terminator
    static constexpr std::size_t kMaxLength = N - 1;

    FixedText() = default;
    FixedText(std::u16string_view text) { Set(text); }
    FixedText(const char16_t* text) { Set(text ? std::u16string_view(text) : std::u16string_view()); }
    FixedText(const QString& text) { Set(text); }

    FixedText& operator=(std::u16string_view text)
    {
        Set(text);
        return *this;
    }
    FixedText& operator=(const char16_t* text)
    {
        Set(text ? std::u16string_view(text) : std::u16string_view());
        return *this;
    }
    FixedText& operator=(const QString& text)
    {
        Set(text);
        return *this;
    }

    void Set(std::u16string_view text)
    {
        // Text stops at an embedded terminator, as it would in the fixed field.
        const auto zero = text.find(u'\0');
        if (zero != std::u16string_view::npos)
            text = text.substr(0, zero);
        m_text = CutUtf16(text, kMaxLength);
    }
    void Set(const QString& text)
    {
        Set(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())));
    }

    const std::u16string& str() const { return m_text; }
    QString q() const { return QString::fromUtf16(m_text.data(), qsizetype(m_text.size())); }
    bool empty() const { return m_text.empty(); }
    std::size_t size() const { return m_text.size(); }
    void clear() { m_text.clear(); }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.m_text == b.m_text; }
    friend bool operator==(const FixedText& a, std::u16string_view b) { return a.m_text == b; }
    friend bool operator==(const FixedText& a, const char16_t* b) { return a.m_text == std::u16string_view(b); }

private:
    std::u16string m_text;
};

} // namespace vx
