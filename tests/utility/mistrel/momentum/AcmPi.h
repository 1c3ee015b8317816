// Pi in double precision, for the momentum tests' references (angles in the modules'
// units are 65536 to the turn).
#pragma once

constexpr double kPi = 3.14159265358979323846;
