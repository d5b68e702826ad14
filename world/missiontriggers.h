#pragma once

// The place for scripted mission events; the deathmatch has none.
class MissionTriggers {};
