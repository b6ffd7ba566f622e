#pragma once
// A new suite folder, ready for every program of the suite.

#include <string>

namespace rt {
class FileSystem;
}  // namespace rt

namespace dietrecord {

struct NewSuite {
  std::string dir;            // host path of the folder to make (or an empty one to fill)
  std::string user;           // the user number: 1 to 9 digits
  std::string food_database;  // host path of a food database (its block folders)
};

// Makes the suite: MORVADEX with compact, tempstor\ssn with the number,
// xcolor (N), a drives.cfg that maps A: to the folder backup-disk beside it
// (made too), and aNEW#, a copy of the food database. Every file is flushed
// to the disk. A folder that exists and is not empty is refused (status 1)
// and left as it was; a failure part way removes what was made.
void MakeNewSuite(rt::FileSystem& fs, const NewSuite& suite);

}  // namespace dietrecord
