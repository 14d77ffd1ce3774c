/*
 * Writes ledger lines to a CSV file as the ledger run hands them over. The constructor opens the
 * output and writes the labels, Acrescentar turns each line into cells, and Concluir must be
 * called at the end to complete and check the file. When the previous balance is totalised, its
 * line is held in memory and the lines after it go to a spool, because later accounts still change
 * it. Concluir then joins the held line and the spool to the output, and the destructor removes
 * the spool.
 */
#include "entry_views/ledger_processes/ExportacaoRazaoCtb.h"

#include "framework/base/Arquivos.h"
#include "framework/base/CelulaCsv.h"
#include "framework/base/Erros.h"
#include "framework/base/Formato.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"

#include <fmt/format.h>

#include <algorithm>

namespace vorn {
namespace {

// The places of the result's debit and credit fields.
constexpr int kEscalaValorRazaoCtb = 2;

// The order here is the order in the file. Each name must also be a field of the result dataset,
// where the constructor finds its label, and have its text in TextoColunaRazaoCtb.
const std::vector<std::string> kColunasMovimentoRazaoCtb{
    "DATALCTOCTB",      "CHAVELCTOCTB", "HISTORICO",     "CONTRAPARTIDA", "DESCRCONTACONTRAPARTIDA",
    "VALORLCTOCTB",     "DESCRPART",    "VALORSALDOCTB", "APELIDOESTAB",  "NOMEUSUARIO",
    "CODIGOORIGLCTOCTB"};
const std::vector<std::string> kColunasDebCredRazaoCtb{
    "DATALCTOCTB",  "CHAVELCTOCTB",     "HISTORICO", "CONTRAPARTIDA", "DESCRCONTACONTRAPARTIDA",
    "VALORLCTODEB", "VALORLCTOCRED",    "DESCRPART", "VALORSALDOCTB", "APELIDOESTAB",
    "NOMEUSUARIO",  "CODIGOORIGLCTOCTB"};

// The field's plain text: dates dd/mm/yyyy, amounts as every CSV writes the result's amount fields (two
// places, decimal comma: "50,00", "30,50"), the same on both databases whatever scale the value was read
// with.
std::string TextoColunaRazaoCtb(const LinhaRazaoCtb& l, const std::string& coluna) {
    // An empty optional gives an empty cell, while a present zero is written as "0".
    const auto inteiro = [](const auto& v) { return v ? std::to_string(*v) : std::string(); };
    const auto decimal = [](const auto& v) {
        return v ? fw::TextoDecimalCsv(*v, kEscalaValorRazaoCtb) : std::string();
    };
    if (coluna == "DATALCTOCTB") return l.DataLctoCtb ? l.DataLctoCtb->ToString() : std::string();
    if (coluna == "CHAVELCTOCTB") return inteiro(l.ChaveLctoCtb);
    if (coluna == "HISTORICO") return l.Historico;
    if (coluna == "CONTRAPARTIDA") return inteiro(l.ContraPartida);
    if (coluna == "DESCRCONTACONTRAPARTIDA") return l.DescrContaContraPartida;
    // This amount is already text, with its D or C suffix, so it skips the decimal formatting used
    // for the separate debit and credit columns.
    if (coluna == "VALORLCTOCTB") return l.ValorLctoCtb;
    if (coluna == "VALORLCTODEB") return decimal(l.ValorLctoDeb);
    if (coluna == "VALORLCTOCRED") return decimal(l.ValorLctoCred);
    if (coluna == "DESCRPART") return l.DescrPart;
    if (coluna == "VALORSALDOCTB") return l.ValorSaldoCtb;
    if (coluna == "APELIDOESTAB") return l.ApelidoEstab;
    if (coluna == "NOMEUSUARIO") return l.NomeUsuario;
    // Reached by CODIGOORIGLCTOCTB and by any name not tested above, so a new column needs its own
    // test before this line.
    return l.CodigoOrigLctoCtb;
}

// Adds the text as it is, without doubling inner quotes; LinhaCsv strips them from the data first.
void AcrescentarCelulaRazaoCtb(std::string& linha, std::string_view texto) {
    linha += '"';
    linha += texto;
    linha += "\";";
}

} // namespace

const std::vector<std::string>& ArquivoCsvRazaoCtb::Colunas(int tipoConsulta) {
    // Query type 1 has debit and credit apart; any other value gets the single amount column.
    return tipoConsulta == 1 ? kColunasDebCredRazaoCtb : kColunasMovimentoRazaoCtb;
}

std::string ArquivoCsvRazaoCtb::LinhaCsv(const LinhaRazaoCtb& linha, int tipoConsulta) {
    std::string texto;
    for (const auto& coluna : Colunas(tipoConsulta)) {
        auto celula = fw::TextoSemFormulaCsv(TextoColunaRazaoCtb(linha, coluna));
        std::erase(celula, '"');
        AcrescentarCelulaRazaoCtb(texto, celula);
    }
    return texto;
}

std::filesystem::path ArquivoCsvRazaoCtb::NovoNaPasta(const std::filesystem::path& base,
                                                      const std::string& cnpjEstab) {
    const auto pasta = base / "ConsultaContaCtb";
    std::filesystem::create_directories(pasta);
    // Subfolders are left alone. The throwing overloads are used, so a file that cannot be removed
    // ends the export with an exception.
    for (const auto& entrada : std::filesystem::directory_iterator(pasta))
        if (entrada.is_regular_file()) std::filesystem::remove(entrada.path());
    return pasta / fmt::format("ConsultaContaCtb{}{}.csv", cnpjEstab,
                               fw::FormatDateTime("hhnnsszzz", fw::DataHora::Agora()));
}

ArquivoCsvRazaoCtb::ArquivoCsvRazaoCtb(std::filesystem::path arquivo, const fw::TnClientDataSet& resultado,
                                       const ParametrosRazaoCtb& p)
    : arquivo_(std::move(arquivo)), tipoConsulta_(p.TipoConsulta), totalizar_(p.TotalizarSaldoAnterior) {
    saida_.open(arquivo_, std::ios::binary | std::ios::trunc);
    if (!saida_) throw fw::ENError("Não foi possível criar o arquivo " + arquivo_.string());
    std::string cabecalho;
    for (const auto& coluna : Colunas(tipoConsulta_))
        AcrescentarCelulaRazaoCtb(cabecalho, resultado.FieldByName(coluna).DisplayLabel());
    // Written at once, so a ledger without lines still yields a file with its labels.
    saida_ << cabecalho << "\r\n";
}

ArquivoCsvRazaoCtb::~ArquivoCsvRazaoCtb() {
    // The spool is closed before removal because Windows does not delete an open file. The
    // error_code overload keeps the destructor from throwing.
    if (spool_.is_open()) spool_.close();
    std::error_code erro;
    if (!arquivoSpool_.empty()) std::filesystem::remove(arquivoSpool_, erro);
}

void ArquivoCsvRazaoCtb::Acrescentar(const LinhaRazaoCtb& linha) {
    ++linhas_;
    // Matches the exact text set by the ledger run's CabecalhoESaldoAnterior; changing it in one
    // place alone would stop the line from being held. Only the first such line is held.
    if (totalizar_ && !totalizado_ && linha.Historico == "Saldo anterior...") {
        // Its final state is known only at the end: what follows waits in the spool.
        totalizado_ = linha;
        arquivoSpool_ = arquivo_;
        arquivoSpool_ += ".parte";
        spool_.open(arquivoSpool_, std::ios::binary | std::ios::trunc);
        if (!spool_) throw fw::ENError("Não foi possível criar o arquivo " + arquivoSpool_.string());
        return;
    }
    Saida() << LinhaCsv(linha, tipoConsulta_) << "\r\n";
}

// Replaces the held line without writing or counting it again; before a line is held the call does
// nothing.
void ArquivoCsvRazaoCtb::AtualizarSaldoTotalizado(const LinhaRazaoCtb& linha) {
    if (totalizado_) totalizado_ = linha;
}

void ArquivoCsvRazaoCtb::Concluir() {
    if (concluido_) return;
    concluido_ = true;
    // With lines A, balance, B, C, the output already holds A and the spool B and C. Writing the
    // held balance and then the spool restores the order.
    if (totalizado_) {
        saida_ << LinhaCsv(*totalizado_, tipoConsulta_) << "\r\n";
        // Closing flushes the buffer; without it the size below and the copy could miss the last
        // lines.
        spool_.close();
        // An empty spool would set the output's fail bit.
        if (std::filesystem::file_size(arquivoSpool_) > 0) {
            std::ifstream parte(arquivoSpool_, std::ios::binary);
            saida_ << parte.rdbuf();
        }
    }
    saida_.close();
    // Tested after the close, so that a failure while flushing the last buffer is reported too;
    // earlier failures stay set in the stream.
    if (!saida_) throw fw::ENError("Não foi possível gravar o arquivo " + arquivo_.string());
}

} // namespace vorn
