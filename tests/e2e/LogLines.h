#pragma once
// The log lines ziroruze-batch prints on standard output, as the window
// adds them to its log.

#include <string>

namespace e2e {

inline const std::string kPassed = "Controlli preliminari superati";
inline const std::string kFailed = "Controlli preliminari falliti";
inline const std::string kDone = "Esecuzione del programma terminata";
inline const std::string kInterrupted = "Esecuzione del programma interrotta";
inline const std::string kEcon1 = "Scrittura del mov. n. 1 (econ.)";
inline const std::string kPatrim2 = "Scrittura del mov. n. 2 (patrim.)";

}  // namespace e2e
