#pragma once
// Files and folders: the process temp folder, the data folder, safe names and paths, atomic writes and
// file searches. File contents travel as std::string holding raw bytes.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// A folder of this process under the system temp dir ("vorn-<pid>", mode 0700), created on first use and
// removed, with everything in it, when the process ends normally. Files that must outlive the run go to
// PegarDirTempUsuario. Throws ENError when it cannot be created or when the name is taken by a link or by
// another user's folder.
std::filesystem::path PegarDirTemp();

// A folder of the user under the system temp dir ("vorn-u<uid>", mode 0700), kept across runs: the
// files a run leaves for its user (exports, failure reports). Created and checked as PegarDirTemp's.
std::filesystem::path PegarDirTempUsuario();
// Another folder for PegarDirTempUsuario (a test's own, created when missing); empty gives the default back.
void DefinirDirTempUsuario(const std::filesystem::path& pasta);

// The folder of the suite's data files: "./data" (relative to the working folder) until defined. Paths
// that come from outside (parameters, files, requests) are accepted only through
// CaminhoDentroDe(PegarPastaDados(), relativo). An empty path throws ENError.
void DefinirPastaDados(const std::filesystem::path& pasta);
std::filesystem::path PegarPastaDados();

// A name that is safe as one file name: '/' and '\' become '_', control characters are dropped, runs of
// dots collapse to one and leading dots are dropped ("../x" -> "_x"). Throws ENError when nothing is left.
std::string NomeArquivoSeguro(std::string_view nome);

// The canonical form of base/relativo (symbolic links that exist resolved) when it stays inside base, or
// base itself; otherwise throws ENError. An absolute relativo is accepted only when it lies inside base.
std::filesystem::path CaminhoDentroDe(const std::filesystem::path& base,
                                      const std::filesystem::path& relativo);

// A file or folder of the installation as a user typed it (a panel item, an answer): relative to the data
// folder, or absolute inside it. A relative path that starts with the data folder's own name ("data/x", as
// typed from the installation's folder) is the data folder's "x", unless the data folder holds an entry of
// that name; an empty path is the data folder itself. Throws ENError naming the path as typed when it lies
// outside the data folder.
std::filesystem::path CaminhoNaPastaDados(std::string_view digitado);

// How a message names a path to a user: relative to the data folder ("jobs/folha", "." for the folder
// itself), or by its last name only when it lies elsewhere, never a folder of the server.
std::string CaminhoParaUsuario(const std::filesystem::path& caminho);

// Replaces the file as a whole: the bytes go to a temp file in the same folder, are flushed to disk and
// renamed over the target, so a reader sees the old or the new content, never a part. The folder must
// exist. Throws ENError on failure, leaving the old file untouched.
void GravarConteudoEmArquivo(const std::filesystem::path& arquivo, std::string_view conteudo);

// Receives one part of a file's content after another.
using EscritorArquivo = std::function<void(std::string_view parte)>;
// The same replacement, the content written part by part as `produzir` makes it (through the writer it is
// given), so a large file is never held whole in memory. An exception from `produzir` leaves the old file.
void GravarArquivoEmPartes(const std::filesystem::path& arquivo,
                           const std::function<void(const EscritorArquivo&)>& produzir);

// Creates the folder and its parents when missing; true when the folder exists afterwards.
bool ValidarForcarDir(const std::filesystem::path& pasta);

// Regular files whose name matches padrao ('*' any run, '?' one character, Unicode case ignored), sorted
// by path; optionally in subfolders too (links to folders are not followed). A missing folder gives an
// empty list.
std::vector<std::filesystem::path> FindFileInDir(const std::filesystem::path& pasta, std::string_view padrao,
                                                 bool recursivo = false);

// Regular files of the folder (not its subfolders) with the extension ("txt" or ".txt", any case), sorted;
// an empty extension lists every file.
std::vector<std::filesystem::path> ListarArquivos(const std::filesystem::path& pasta,
                                                  std::string_view extensao);

} // namespace fw
