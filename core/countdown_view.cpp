#include "core/countdown_view.h"

ICountdownView::~ICountdownView() = default;
