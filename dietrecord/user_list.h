#pragma once
// dietrecord --list: the users that have a diet record in the suite.

#include <string>

namespace rt {
class Files;
}  // namespace rt

namespace dietrecord {

// One line a user that has a diet record (a G file in MORVADEX), in the
// order of their numbers: the number, the days and entries of the record,
// and whether the analysis is newer than the record:
//   "123456789  4 days, 69 entries, analysis newer than the record"
// ("analysis older than the record" when a file of the record was written
// after the oldest result file, "no analysis" when a result file is
// missing). A record that cannot be read is told on its line by its
// failure, and the listing goes on. Read under the data directory's guard,
// which the caller holds. Nothing when no user has a record.
std::string UserList(rt::Files& files);

}  // namespace dietrecord
