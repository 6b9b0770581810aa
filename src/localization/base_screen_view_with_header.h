// BaseScreenViewWithHeader: a screen view whose header carries the language button and the selector
// panel with one button per offered language. It holds widgets only; the controller wires them and
// alone shows or hides the panel.
#pragma once

#include "ui/framework/base_screen_view.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class BaseScreenViewWithHeader : public BaseScreenView {
public:
    // Set by the layout.
    engine::Button* languageBtn = nullptr;           // opens the selector
    engine::GameObject* languageSelector = nullptr;  // the panel with the six language buttons
    engine::Button* ruLangBtn = nullptr;
    engine::Button* enLangBtn = nullptr;
    engine::Button* idLangBtn = nullptr;
    engine::Button* ptLangBtn = nullptr;
    engine::Button* esLangBtn = nullptr;
    engine::Button* deLangBtn = nullptr;

    engine::Button* LanguageBtn() const { return languageBtn; }
    engine::GameObject* LanguageSelector() const { return languageSelector; }
    engine::Button* RuLangBtn() const { return ruLangBtn; }
    engine::Button* EnLangBtn() const { return enLangBtn; }
    engine::Button* IdLangBtn() const { return idLangBtn; }
    engine::Button* PtLangBtn() const { return ptLangBtn; }
    engine::Button* EsLangBtn() const { return esLangBtn; }
    engine::Button* DeLangBtn() const { return deLangBtn; }

    static void Describe(layout::ComponentFields& f);
};
