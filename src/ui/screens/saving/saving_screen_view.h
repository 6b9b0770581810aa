// SavingScreenView: the cover shown over the install page while a manual install runs. It has no
// widgets of its own and no way to be closed by the user.
#pragma once

#include "ui/framework/base_screen_view.h"

class SavingScreenView : public BaseScreenView {};
