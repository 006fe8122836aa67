// ControlPrompt: fills a text's {Action} names with the player's bindings.
#include "menus/control_prompt.h"

#include "common/settings.h"
#include "common/ui.h"

namespace wh {

WH_REGISTER_COMPONENT(ControlPrompt);

void ControlPrompt::Describe(ClassBuilder& d) {
    d.Field("Format", &ControlPrompt::Format);
}

std::string ControlPrompt::Fill(const std::string& format, const ControlMap& map) {
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const size_t open = format.find('{', i);
        // With no opening brace, close becomes npos as well, so the one test below covers both a
        // format without names and a brace that is never closed; the rest is then copied as
        // written.
        const size_t close = open == std::string::npos ? open : format.find('}', open);
        if (close == std::string::npos) {
            out += format.substr(i);
            break;
        }
        out += format.substr(i, open - i);
        std::string name = format.substr(open + 1, close - open - 1);
        const bool pad = name.starts_with("pad:");
        if (pad) name = name.substr(4);
        std::string key = pad ? map.Pad(name) : map.Key(name);
        // The braces are put back around a name without a binding, so "{pad:Foo}" comes out whole,
        // prefix included.
        if (key.empty())
            out += format.substr(open, close - open + 1);
        else
            out += pad && key.starts_with("Pad ") ? key.substr(4) : key;
        i = close + 1;
    }
    return out;
}

void ControlPrompt::OnEnable() {
    Update();
}

void ControlPrompt::Update() {
    const Settings* s = Settings::Of(engine());
    Text* text = GetComponent<Text>();
    // Refilled only when the settings revision or Format differs from the last fill. While the
    // settings or the Text are absent nothing is recorded, so a later frame tries again.
    if (!s || !text || (s->revision() == shown_ && Format == shownFormat_)) return;
    text->text = Fill(Format, s->controls());
    shown_ = s->revision();
    shownFormat_ = Format;
}

}  // namespace wh
