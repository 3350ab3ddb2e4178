#pragma once

#include <QtGlobal>

#include <functional>

// The number of the Errore that f throws, 0 when it throws none (any other exception goes on).
qint64 errorNumberOf(const std::function<void()>& f);
