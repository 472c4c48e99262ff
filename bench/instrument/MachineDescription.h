// One line naming the machine a bench ran on: its processor, its cores and how busy it was.
#pragma once

#include <string>

// "AMD EPYC, 2 cores, load average 1.52 2.10 3.01"
std::string machineDescription();
