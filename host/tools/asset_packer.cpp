// Build-time tool: compresses every file of the built interface with brotli and writes a C++
// source holding them, so the program carries its interface and needs no file beside it.
// Usage: velkor_asset_packer <dist folder> <output .cpp>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct PackedFile {
  std::string path;  // relative, "/" separated, no leading "/"
  std::string compressed;
  std::size_t original_size = 0;
};

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("lecture impossible : " + file.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string compress(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &out_size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("compression brotli en échec");
  }
  out.resize(out_size);
  return out;
}

// Octal escapes of three digits never swallow a following digit; string literals compile far
// faster than brace lists of numbers.
void write_literal(std::ostream& out, const std::string& bytes) {
  constexpr std::size_t kBytesPerLine = 96;
  out << "\n    \"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kBytesPerLine == 0) out << "\"\n    \"";
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\' && byte != '?') {
      out << static_cast<char>(byte);
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out << escape;
    }
  }
  out << '"';
}

std::string cpp_string(const std::string& text) {
  std::ostringstream out;
  write_literal(out, text);
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage : velkor_asset_packer <dossier dist> <fichier .cpp>\n";
    return 2;
  }
  try {
    const fs::path dist = argv[1];
    const fs::path output = argv[2];
    std::vector<PackedFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = read_file(entry.path());
      files.push_back({entry.path().lexically_relative(dist).generic_string(), compress(bytes), bytes.size()});
    }
    // Sorted by path: the store searches it by bisection.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });

    fs::create_directories(output.parent_path());
    const fs::path temporary = output.string() + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << "// Generated at build time from the built interface; do not edit.\n"
             "#include \"assets/embedded_files.h\"\n\n"
             "namespace velkor::assets {\nnamespace {\n";
      for (std::size_t i = 0; i < files.size(); ++i) {
        out << "\n// " << files[i].path << "\nconst unsigned char file_" << i << "[] =";
        write_literal(out, files[i].compressed);
        out << ";\n";
      }
      out << "\nconst EmbeddedFile kFiles[] = {\n";
      for (std::size_t i = 0; i < files.size(); ++i) {
        out << "    {" << cpp_string(files[i].path) << ", file_" << i << ", " << files[i].compressed.size() << ", "
            << files[i].original_size << "},\n";
      }
      if (files.empty()) out << "    {\"\", nullptr, 0, 0},\n";
      out << "};\n\n}  // namespace\n\n"
             "std::span<const EmbeddedFile> embedded_files() {\n"
          << "  return std::span<const EmbeddedFile>(kFiles, " << files.size() << ");\n"
          << "}\n\n}  // namespace velkor::assets\n";
      if (!out) throw std::runtime_error("écriture impossible : " + temporary.string());
    }
    fs::rename(temporary, output);
    std::size_t original = 0, compressed = 0;
    for (const auto& f : files) {
      original += f.original_size;
      compressed += f.compressed.size();
    }
    std::cout << "Interface intégrée : " << files.size() << " fichiers, " << original << " octets -> " << compressed
              << " octets compressés\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "velkor_asset_packer : " << error.what() << '\n';
    return 1;
  }
}
