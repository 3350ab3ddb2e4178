#pragma once

#include <QSize>

// The screens the program must serve, from the smallest it is used on.
inline constexpr QSize kScreenSizes[] = {{1024, 768}, {1280, 800}, {1280, 1024}, {1920, 1080}};
