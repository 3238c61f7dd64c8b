#include "commands/file_saving.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "commands/base64_decoder.h"
#include "common/command_error.h"
#include "common/name_sanitiser.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/system_error_text.h"
#include "platform/system_opener.h"
#include "platform/user_folders.h"

namespace velkor::commands {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderFailure = "Création dossier impossible : ";
constexpr std::string_view kWriteFailure = "Écriture fichier impossible : ";

// A short name of its own: built from the target's name, it would pass the system's limit on
// name length for names of 240 bytes and more, which save fine themselves.
fs::path temporary_name_beside(const fs::path& target) {
  std::random_device random;
  return target.parent_path() / (".velkor-" + std::to_string(random()) + ".tmp");
}

// The content goes to a temporary file first and replaces the target only once complete, so a
// failed write never destroys the previous version of the document.
void write_replacing(const fs::path& target, const std::string& bytes) {
  const fs::path temporary = temporary_name_beside(target);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::system_error(errno ? errno : EIO, std::generic_category());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      const int error = errno ? errno : EIO;
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::system_error(error, std::generic_category());
    }
  }
  try {
    platform::replace_file(temporary, target);
  } catch (const std::system_error&) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

}  // namespace

std::string enregistrer_fichier_local(const std::string& dossier_app, const std::string& nom_fichier,
                                      const std::string& contenu_base64, bool ouvrir_apres) {
  const std::string folder_name = common::sanitise_name(dossier_app, common::kDefaultFolderName);
  const std::string file_name = common::sanitise_name(nom_fichier, common::kDefaultFileName);
  const std::string bytes = decode_base64(contenu_base64);

  fs::path folder;
  try {
    folder = fs::absolute(platform::documents_base_folder() / folder_name);
    fs::create_directories(folder);
  } catch (const fs::filesystem_error& error) {
    throw common::CommandError(std::string(kFolderFailure) + platform::error_text(error.code()));
  }

  const fs::path target = folder / file_name;
  try {
    errno = 0;
    write_replacing(target, bytes);
  } catch (const std::system_error& error) {
    throw common::CommandError(std::string(kWriteFailure) + platform::error_text(error.code()));
  }

  if (ouvrir_apres) {
    try {
      platform::open_with_default_application(platform::utf8_text(target));
    } catch (const std::system_error&) {
      // The document is saved; not being able to show it is not a failure of the save.
    }
  }
  return platform::utf8_text(target);
}

}  // namespace velkor::commands
