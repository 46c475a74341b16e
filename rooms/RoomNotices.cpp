// Private chat is in PrivateChats.cpp; the announcements of the user actions in UserActions.cpp.
#include "rooms/RoomNotices.h"
