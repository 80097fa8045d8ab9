// Turning a homing record toward its target.
#include "homing_turn.h"

#include <cmath>

#include "common/angles.h"

void TurnHoming(BulletRecord& record, double targetX, double targetY, double limit) {
  const double targetDirection = std::atan2(record.y - targetY, record.x - targetX);
  const double difference = record.angle - targetDirection;
  double turn;
  // Within the limit the gap closes exactly; otherwise the turn is one limit, with its sign chosen
  // by a half-turn test, e.g. a gap of 3.5 (over π) gives +limit.
  if (std::fabs(difference) < limit) {
    turn = -difference;
  } else if (difference > 0) {
    turn = std::fabs(difference) < PI_APPROX ? -limit : limit;
  } else {
    turn = std::fabs(difference) < PI_APPROX ? limit : -limit;
  }
  const double vx = record.vx;
  const double vy = record.vy;
  // This is a rotation by turn radians, so the speed stays; the angle is left to the caller.
  record.vx = std::cos(turn) * vx - std::sin(turn) * vy;
  record.vy = std::sin(turn) * vx + std::cos(turn) * vy;
}
