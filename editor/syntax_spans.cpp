/*
 * Splits one UTF-16 source line into coloured spans in a single left-to-right pass: it bounds the
 * comment at the first ";", takes an optional label, classifies the word in the mnemonic's place,
 * then scans the operand for marks, numbers and names, and adds the comment last, so spans come in
 * order of position. The character tests recognise ASCII only, so any other character is never
 * part of a word.
 */
#include "editor/syntax_spans.h"

#include <algorithm>
#include <string_view>

#include "isa/isa.h"

namespace vexm::editor {
namespace {

using Line = std::u16string_view;

bool is_blank(char16_t c) {
    return c == u' ' || c == u'\t';
}
bool is_letter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool is_name_char(char16_t c) {
    return is_letter(c) || is_digit(c) || c == u'_';
}
bool is_hex_digit(char16_t c) {
    return is_digit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}
char16_t upper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

// `text` begins with `word` (upper-case ASCII), letter case ignored.
bool begins_with(Line text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (upper(text[i]) != static_cast<char16_t>(word[i])) return false;
    }
    return true;
}
bool is_word(Line text, std::string_view word) {
    // Equal length is required, so "LDAX" does not match "LDA" as begins_with alone would.
    return text.size() == word.size() && begins_with(text, word);
}

std::size_t skip(Line line, std::size_t i, std::size_t end, bool (*take)(char16_t)) {
    while (i < end && take(line[i]))
        ++i;
    return i;
}

// The kind of the word in the place of a mnemonic; false when it is none.
bool statement_kind(Line word, SyntaxKind& kind) {
    if (is_word(word, "ORG")) {
        kind = SyntaxKind::Directive;
        return true;
    }
    for (const isa::Mnemonic& m : isa::kMnemonics) {
        if (is_word(word, m.name)) {
            // Entries of the table's Data group are coloured as directives, every other entry as a
            // mnemonic.
            kind = m.group == isa::Group::Data ? SyntaxKind::Directive : SyntaxKind::Mnemonic;
            return true;
        }
    }
    return false;
}

// The assembler takes a section directive by its letters alone: ".CODEX" is ".CODE".
bool is_section_directive(Line word) {
    // A prefix test on the word with its dot: ".CODEX" matches, ".COD" does not.
    for (const std::string_view d : {".ENDCODE", ".ENDDATA", ".CODE", ".DATA"}) {
        if (begins_with(word, d)) return true;
    }
    return false;
}

}  // namespace

void syntax_spans(Line line, std::vector<SyntaxSpan>& spans) {
    spans.clear();
    auto add = [&](std::size_t start, std::size_t end, SyntaxKind kind) {
        spans.push_back({static_cast<int>(start), static_cast<int>(end - start), kind});
    };
    // With no ";", find gives npos and the bound becomes the line's length.
    const std::size_t comment = std::min(line.find(u';'), line.size());

    std::size_t i = skip(line, 0, comment, is_blank);
    // A label: its name and the ":".
    std::size_t end = skip(line, i, comment, is_name_char);
    // The ":" must follow the name directly: in "loop: LDA #5" the label span covers "loop:", but
    // "loop :" defines none.
    if (end > i && end < comment && line[end] == u':') {
        add(i, end + 1, SyntaxKind::Label);
        i = skip(line, end + 1, comment, is_blank);
    }
    // The word in the place of the mnemonic.
    if (i < comment) {
        const bool section = line[i] == u'.';
        end = skip(line, section ? i + 1 : i, comment, is_name_char);
        const Line word = line.substr(i, end - i);
        SyntaxKind kind{};
        // An unrecognised word gets no span but is still passed over, so the operand loop does not
        // colour it as a name; a first character that starts no name leaves i where it was.
        if (section ? is_section_directive(word) : statement_kind(word, kind)) {
            add(i, end, section ? SyntaxKind::Directive : kind);
        }
        i = end;
    }
    // The operand.
    while (i < comment) {
        const char16_t c = line[i];
        if (c == u'#') {
            add(i, i + 1, SyntaxKind::AddressingMark);
            ++i;
        } else if (c == u',' && i + 1 < comment &&
                   (upper(line[i + 1]) == u'I' || upper(line[i + 1]) == u'R')) {
            add(i, i + 2, SyntaxKind::AddressingMark);
            i += 2;
        } else if (is_digit(c)) {
            // Decimal, "0FFH" or "101B": the digits of all three and the hexadecimal suffix.
            end = skip(line, i, comment, is_hex_digit);
            // B is itself a hex digit, so "101B" is covered by the run; "0FFH" spans four units.
            if (end < comment && upper(line[end]) == u'H') ++end;
            add(i, end, SyntaxKind::Number);
            i = end;
        } else if (is_name_char(c)) {
            end = skip(line, i, comment, is_name_char);
            add(i, end, SyntaxKind::Label);
            i = end;
        } else {
            // Blanks and other signs stay uncoloured.
            ++i;
        }
    }
    if (comment < line.size()) add(comment, line.size(), SyntaxKind::Comment);
}

}  // namespace vexm::editor
