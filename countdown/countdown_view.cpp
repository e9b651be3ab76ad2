#include "countdown/countdown_view.h"

ICountdownView::~ICountdownView() = default;
