#include "tolvexframework/settings/fcsettingsfile.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) {
        ++first;
    }
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

bool HoldsLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

struct Line {
    size_t start = 0;
    size_t contentEnd = 0; ///< where its line end begins
    size_t end = 0;        ///< after its line end
};

// The lines of a text, one after the other. The next line feed and the next carriage return are
// each searched for once and remembered until the walk passes them, so that a file whose lines
// end in only one of the two is not searched to its end for the other at every line.
class LineWalker {
public:
    explicit LineWalker(std::string_view text) : _text(text) {}

    bool Next(Line* line) {
        const size_t n = _text.size();
        if (_pos >= n) {
            return false;
        }
        if (!_lfKnown || _lf < _pos) {
            _lf = Find('\n');
            _lfKnown = true;
        }
        if (!_crKnown || _cr < _pos) {
            _cr = Find('\r');
            _crKnown = true;
        }
        line->start = _pos;
        if (_cr < _lf) {
            line->contentEnd = _cr;
            line->end = _cr + 1 < n && _text[_cr + 1] == '\n' ? _cr + 2 : _cr + 1;
        } else {
            line->contentEnd = _lf;
            line->end = _lf < n ? _lf + 1 : n;
        }
        _pos = line->end;
        return true;
    }

private:
    size_t Find(char c) const {
        const void* at = std::memchr(_text.data() + _pos, c, _text.size() - _pos);
        return at == nullptr ? _text.size()
                             : static_cast<size_t>(static_cast<const char*>(at) - _text.data());
    }

    std::string_view _text;
    size_t _pos = 0;
    size_t _lf = 0;
    size_t _cr = 0;
    bool _lfKnown = false;
    bool _crKnown = false;
};

struct PairView {
    std::string_view key;
    std::string_view value;
};

// A pair has a "=" after its first byte; key and value are trimmed.
bool ReadPair(std::string_view content, PairView* pair) {
    const size_t separator = content.find('=');
    if (separator == std::string_view::npos || separator == 0) {
        return false;
    }
    pair->key = Trim(content.substr(0, separator));
    pair->value = Trim(content.substr(separator + 1));
    return true;
}

// The key as FindKey compares it (FCString::CompareNoCase): its bytes up to a zero byte, A to Z
// as a to z. A key whose form would be longer than longest gives false, after looking at no more
// than longest + 1 of its bytes.
bool MatchForm(std::string_view key, size_t longest, std::string* form) {
    const size_t zero = key.substr(0, longest + 1).find('\0');
    const size_t length = zero == std::string_view::npos ? key.size() : zero;
    if (length > longest) {
        return false;
    }
    form->assign(key.data(), length);
    for (char& c : *form) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return true;
}

std::string MatchForm(std::string_view key) {
    std::string form;
    MatchForm(key, key.size(), &form);
    return form;
}

// The low 8 bits of every unit, zero units included: a key or value as the file holds it.
std::string BytesOf(FCString* text) {
    return std::string(text->GetCString(), static_cast<size_t>(text->GetLength()));
}

// Each byte one unit (0 to 255), zero bytes included.
void SetBytes(FCString* out, std::string_view bytes) {
    std::vector<unsigned short> units(bytes.size());
    std::transform(bytes.begin(), bytes.end(), units.begin(),
                   [](char c) { return static_cast<unsigned short>(static_cast<unsigned char>(c)); });
    out->_SetUnits(units.data(), units.size());
}

FCSettingsPair* NewPairOf(std::string_view key, std::string_view value) {
    FCString keyText;
    FCString valueText;
    SetBytes(&keyText, key);
    SetBytes(&valueText, value);
    return new FCSettingsPair(&keyText, &valueText);
}

// Small pieces are gathered into writes of about kLimit bytes; a longer run is passed on whole.
class Output {
public:
    explicit Output(FCFileStream* stream) : _stream(stream) { _buffer.reserve(kLimit); }

    void Put(std::string_view bytes) {
        if (bytes.size() >= kLimit) {
            Flush();
            _failed = _failed || !_stream->WriteBytes(bytes.data(), bytes.size());
            return;
        }
        _buffer.append(bytes);
        if (_buffer.size() >= kLimit) {
            Flush();
        }
    }
    bool Flush() {
        if (!_buffer.empty()) {
            _failed = _failed || !_stream->WriteBytes(_buffer.data(), _buffer.size());
            _buffer.clear();
        }
        return !_failed;
    }

private:
    static constexpr size_t kLimit = size_t(1) << 16;
    FCFileStream* _stream;
    std::string _buffer;
    bool _failed = false;
};

} // namespace

bool FCSettingsFile::ReadFromStream(FCFileStream* stream) {
    _text.clear();
    _changed.clear();
    _new.clear();
    _newByKey.clear();
    _lineEnd = "\n";
    if (stream == nullptr || !stream->ReadToEnd(&_text)) {
        _text.clear();
        _text.shrink_to_fit();
        return false;
    }
    const size_t last = _text.find_last_of("\r\n");
    if (last != std::string::npos) {
        if (_text[last] == '\r') {
            _lineEnd = "\r";
        } else if (last > 0 && _text[last - 1] == '\r') {
            _lineEnd = "\r\n";
        }
    }
    return true;
}

template <class Visit> void FCSettingsFile::_WalkLines(Visit visit) const {
    LineWalker walker(_text);
    auto change = _changed.begin();
    Line line;
    while (walker.Next(&line)) {
        std::string_view content(_text.data() + line.start, line.contentEnd - line.start);
        if (change != _changed.end() && change->first == line.start) {
            content = change->second.content;
            ++change;
        }
        if (!visit(line.start, line.contentEnd, content)) {
            return;
        }
    }
}

FCSettingsPairs* FCSettingsFile::CreatePairsForKeys(const char* const* keys, int count) {
    FCSettingsPairs* pairs = new FCSettingsPairs();
    if (keys == nullptr || count <= 0) {
        return pairs;
    }
    std::unordered_map<std::string, bool> wanted; // by match form: found yet
    size_t longest = 0;
    for (int i = 0; i < count; ++i) {
        if (keys[i] != nullptr) {
            const std::string form = MatchForm(keys[i]);
            longest = std::max(longest, form.size());
            wanted.emplace(form, false);
        }
    }
    size_t missing = wanted.size();
    std::string form;
    _WalkLines([&](size_t, size_t, std::string_view content) {
        PairView pair;
        if (ReadPair(content, &pair) && MatchForm(pair.key, longest, &form)) {
            auto found = wanted.find(form);
            if (found != wanted.end() && !found->second) {
                found->second = true;
                --missing;
                pairs->Add(NewPairOf(pair.key, pair.value));
            }
        }
        return missing > 0;
    });
    for (const NewPair& added : _new) {
        auto found = wanted.find(MatchForm(added.key));
        if (found != wanted.end() && !found->second) {
            found->second = true;
            pairs->Add(NewPairOf(added.key, added.value));
        }
    }
    return pairs;
}

FCSettingsPairs* FCSettingsFile::CreateAllPairs() {
    FCSettingsPairs* pairs = new FCSettingsPairs();
    _WalkLines([&](size_t, size_t, std::string_view content) {
        PairView pair;
        if (ReadPair(content, &pair)) {
            pairs->Add(NewPairOf(pair.key, pair.value));
        }
        return true;
    });
    for (const NewPair& added : _new) {
        pairs->Add(NewPairOf(added.key, added.value));
    }
    return pairs;
}

bool FCSettingsFile::StorePairs(FCSettingsPairs* pairs) {
    if (pairs == nullptr) {
        return false;
    }
    struct Store {
        std::string key;
        std::string value;
        std::string form;
    };
    std::vector<Store> stores;
    for (int i = 0; i < pairs->GetCount(); ++i) {
        FCSettingsPair* pair = pairs->GetPairAt(i);
        if (pair == nullptr) {
            continue;
        }
        const std::string key(Trim(BytesOf(pair->GetKey())));
        std::string value = BytesOf(pair->GetValue());
        // Anything else would read back as another pair, or as none.
        if (key.empty() || key.find('=') != std::string::npos || HoldsLineEnd(key) || HoldsLineEnd(value)) {
            return false;
        }
        std::string form = MatchForm(key);
        stores.push_back({key, std::move(value), std::move(form)});
    }

    // The first line of each key, found in one walk.
    struct Target {
        bool found = false;
        size_t start = 0;
        size_t contentEnd = 0;
        std::string key;   ///< as the file spells it, trimmed
        std::string value; ///< as it is now, trimmed
    };
    std::unordered_map<std::string, Target> targets;
    size_t longest = 0;
    for (const Store& store : stores) {
        targets.emplace(store.form, Target{});
        longest = std::max(longest, store.form.size());
    }
    size_t missing = targets.size();
    std::string form;
    _WalkLines([&](size_t start, size_t contentEnd, std::string_view content) {
        if (missing == 0) {
            return false;
        }
        PairView pair;
        if (ReadPair(content, &pair) && MatchForm(pair.key, longest, &form)) {
            auto found = targets.find(form);
            if (found != targets.end() && !found->second.found) {
                found->second =
                    Target{true, start, contentEnd, std::string(pair.key), std::string(pair.value)};
                --missing;
            }
        }
        return missing > 0;
    });

    for (Store& store : stores) {
        Target& target = targets[store.form];
        if (target.found) {
            if (target.value != store.value) {
                _changed[target.start] = Change{target.contentEnd, target.key + "=" + store.value};
                target.value = store.value;
            }
            continue;
        }
        auto added = _newByKey.find(store.form);
        if (added != _newByKey.end()) {
            _new[added->second].value = std::move(store.value);
            continue;
        }
        _newByKey.emplace(store.form, _new.size());
        _new.push_back(NewPair{std::move(store.key), std::move(store.value)});
    }
    return true;
}

bool FCSettingsFile::WriteToStream(FCFileStream* stream) const {
    if (stream == nullptr) {
        return false;
    }
    Output out(stream);
    const std::string_view text(_text);
    size_t from = 0;
    for (const auto& [start, change] : _changed) {
        out.Put(text.substr(from, start - from)); // the lines before it, as read
        out.Put(change.content);
        from = change.contentEnd; // its own line end follows
    }
    out.Put(text.substr(from));
    if (!_new.empty()) {
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') {
            out.Put(_lineEnd); // else the first new pair would join the last line
        }
        for (const NewPair& added : _new) {
            out.Put(added.key);
            out.Put("=");
            out.Put(added.value);
            out.Put(_lineEnd);
        }
    }
    return out.Flush();
}
