// The online services' side of the start-up: they and the save record never see each other, so
// this is where they meet. The save record's hooks (the identity copy, the upload), the record the
// cloud merge reads and writes, and the three online services of the list; the social login
// meets the level progress in app/SocialServices.
#pragma once

#include <string>

namespace online_services {

// Before the save record starts: what the record hands to the online services and asks of them.
void connectSaveRecord();
void disconnectSaveRecord();

// The three entries of the service list after the save record.
// `online` false: every request of the online services fails at once, nothing is sent.
void startRequestHandler(bool online);
void stopRequestHandler();
void startRequestUtil();
void stopRequestUtil();
// The cloud copy (loaded when an id is stored) and the switch document.
void startCloudData(bool online);
void stopCloudData();

}  // namespace online_services
