#pragma once
// The integration file of the payroll and other modules (".fpa", ".ctb"): one journal entry per line, or a
// cost-centre share ("XX;D" / "XX;C") of the entry read just before it. Only the layout lives here (lines,
// columns, conversions); what a company's chart, histories and persons make of a line is the import's.

#include "framework/base/Data.h"
#include "framework/base/Decimal.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorn::integracao {

// pFormatoArquivo: 1 one company with the establishment column, 3 one company without it (also
// semicolon lines with the value in cents), 2 many companies (a leading tax-id column).
inline constexpr int kFormatoComFilial = 1;
inline constexpr int kFormatoMultiplasEmpresas = 2;
inline constexpr int kFormatoSemFilial = 3;

// Longest line read; a longer one is a line error and is never held whole.
inline constexpr std::size_t kMaxLinhaIntegracao = 8192;

inline constexpr const char* kMsgColunasIntegracao =
    "Quantidade de colunas do arquivo importado não condiz com a parametrização de importação efetuada! "
    "Verifique o Arquivo Importado se esta de acordo com as instrução de Ajuda (F1)";

// An entry line's columns, converted; accounts stay raw (a number or "C"/"F" + a person's tax id).
struct LctoIntegracao {
    std::string estab;
    int codigoEstab = 0;
    fw::Data data;
    std::string contaDeb;
    std::string contaCred;
    fw::Decimal valor;
    int codigoHist = 0;
    std::string complemento;
};

// A cost-centre share of the entry before it: 1 debit side, -1 credit side.
struct RateioIntegracao {
    int natureza = 0;
    fw::Decimal centroCusto;
    fw::Decimal valor;
};

// A line that cannot be read; `aviso` for the column-count message, which the layout reports as a warning.
struct ErroIntegracao {
    std::string texto;
    bool aviso = false;
};

using LinhaIntegracao = std::variant<LctoIntegracao, RateioIntegracao, ErroIntegracao>;

// Trim, drop every double quote, trim again.
std::string LimparCelulaIntegracao(std::string_view celula);
// "." and "," are both the decimal separator; anything but an optional sign, digits and one separator
// does not read (so "1.234,56" is refused, never taken as 0).
std::optional<fw::Decimal> LerValorIntegracao(std::string_view celula);
// "dd/mm/yyyy" (any text with "/"), "ddmmyy" or "ddmmyyyy".
std::optional<fw::Data> LerDataIntegracao(std::string_view celula);
// Only the digits; empty gives 0.
int LerInteiroIntegracao(std::string_view celula);

bool EhLinhaEmBrancoIntegracao(std::string_view linha);
// "XX;" at the start, any case.
bool EhLinhaRateioIntegracao(std::string_view linha);

// The line as the reader takes it in formats 1 and 3: semicolon lines of format 3 become comma lines with
// the value in cents as a decimal, fixed-width lines of format 1 (no comma at all) become comma lines, and
// format-3 lines without the establishment get `estabFormato3` in front.
std::string PrepararLinhaIntegracao(std::string_view linha, int formato, int estabFormato3);

// Cuts the first column (format 2's tax id) off the line; answers it trimmed.
std::string CortarPrimeiraColunaIntegracao(std::string& linha);

// Reads one prepared line: its layout and conversions, not its codes.
LinhaIntegracao LerLinhaIntegracao(std::string_view linha);

// The file's lines in order, as UTF-8: a UTF-8 byte-order mark reads UTF-8, a UTF-16 one UTF-16, anything
// else Windows-1252. Lines end with CR LF, LF or CR. A line longer than kMaxLinhaIntegracao comes as
// std::nullopt (the reader reports it). Raises ENError for a file that cannot be opened or that holds NUL
// bytes outside UTF-16 (not a text file).
void LerLinhasArquivoIntegracao(
    const std::filesystem::path& arquivo,
    const std::function<void(std::size_t numero, std::optional<std::string> linha)>& porLinha);

} // namespace vorn::integracao
