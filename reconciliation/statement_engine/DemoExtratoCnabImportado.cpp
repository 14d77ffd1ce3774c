// The demonstration's CNAB 240 statement: the first company's Bradesco account (linked to its ledger
// account "Banco Bradesco S.A.", with an opening balance on the first day of the fiscal year) and a
// statement file of its first month in Bradesco's 240-column layout (file header, one batch of segment "E"
// lines between its header with the opening balance and its trailer with the closing one, file trailer),
// written to the data folder's "extratos" and imported through the statement import as a user's file would
// be. A file already there is left alone.

#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/ImportacaoBancaria.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vorn::demo {
namespace {

using fw::Variant;

constexpr int kBancoCnabDemo = 237;
constexpr std::int64_t kAgenciaCnabDemo = 2345;
constexpr const char* kDigitoCnabDemo = "7";
constexpr const char* kCnpjCnabDemo = "12345678000195";
// Used for the registered opening balance and for the file's batch header, so the two agree;
// changing only one of them would break that.
constexpr const char* kSaldoInicialCnabDemo = "12500.00";

// The bank account of the suite's register is 9100 plus the company's code, its number 20000 plus it.
std::int64_t ContaBancariaCnabDemo(int empresa) {
    return 9100 + empresa;
}
std::int64_t NumeroContaCnabDemo(int empresa) {
    return 20000 + empresa;
}

struct LancamentoCnabDemo {
    // An offset, not a day number: 2 in a month starting on the 1st is the 3rd.
    int dia; // after the first day of the month
    const char* valor;
    // Written as it stands at column 169, and it decides whether the running balance falls or
    // rises.
    char natureza;         // 'D' or 'C'
    const char* categoria; // of the FEBRABAN list: debits from 101, credits from 201
    const char* historico;
    const char* descricao;
    // At most 7 characters: it starts at column 202 and the complement, written afterwards, starts
    // at 209 and would cover the rest. By the same reckoning the category has 3 columns, historico
    // 4 and descricao 25.
    const char* documento;
    const char* complemento;
};

// Starting from 12500.00 the balance runs 15250.00, 15211.50, 13736.20, 14716.20 and ends at
// 14503.75, the closing balance in the batch trailer. The offsets must stay within the 20 days the
// statement covers.
const std::array<LancamentoCnabDemo, 5> kLancamentosCnabDemo{{
    {2, "2750.00", 'C', "209", "0870", "PIX RECEBIDO", "PIX0231", "CLIENTE BETA COMERCIO"},
    {4, "38.50", 'D', "105", "0103", "TARIFA BANCARIA", "TAR0104", "PACOTE EMPRESARIAL"},
    {8, "1475.30", 'D', "112", "0435", "PAGTO TITULO", "BOL0815", "FORNECEDOR GAMA LTDA"},
    {13, "980.00", 'C', "209", "0768", "TED RECEBIDA", "TED1302", "CLIENTE DELTA SERVICOS"},
    {17, "212.45", 'D', "120", "0921", "PIX ENVIADO", "PIX1733", "MANUTENCAO PREDIAL"},
}};

// A 240-column line of blanks with the pieces written at their 1-based columns.
std::string LinhaCnabDemo(const std::vector<std::pair<int, std::string>>& pecas) {
    std::string linha(240, ' ');
    // Replacing as many blanks as the text has characters keeps later columns in place. Pieces are
    // written in list order, so a later one covers an earlier one where they overlap. A column
    // below 1 or above 241 makes replace throw.
    for (const auto& [coluna, texto] : pecas)
        linha.replace(static_cast<std::size_t>(coluna - 1), texto.size(), texto);
    // Text running past column 240 lengthens the line, so it is cut back before the line ending is
    // added; each line takes 242 bytes.
    return linha.substr(0, 240) + "\r\n";
}

std::string DataCnabDemo(fw::Data d) {
    // Day, month and four-digit year without separators: 1 January 2026 becomes 01012026.
    return fmt::format("{:02}{:02}{:04}", d.Dia(), d.Mes(), d.Ano());
}

// 18 digits with two implied decimals.
std::string ValorCnabDemo(const fw::Decimal& valor) {
    // 2750.00 times 100, with no decimals left, is 275000, padded to 000000000000275000. The sign
    // is dropped here, so the caller must write D or C beside the value. The padding does not
    // shorten a longer number, which would run into that column.
    return fmt::format("{:0>18}", (valor.Abs() * 100).Rescale(0).ToString());
}

// The pieces every line of the batch repeats: bank, batch, record type, the company and its account.
std::vector<std::pair<int, std::string>> ContaCnabDemo(int tipoRegistro, const std::string& numero) {
    // The caller passes numero already padded to 12 digits: it fills columns 59 to 70 and leaves
    // 71 for the check digit. Callers append the pieces particular to their record type: 1 for the
    // batch header, 3 for a line and 5 for the batch trailer.
    return {{1, fmt::format("{:03}", kBancoCnabDemo)},
            {4, "0001"},
            {8, std::to_string(tipoRegistro)},
            {18, "2"},
            {19, kCnpjCnabDemo},
            {53, fmt::format("{:05}", kAgenciaCnabDemo)},
            {58, "0"},
            {59, numero},
            {71, kDigitoCnabDemo},
            {73, "EMPRESA DEMONSTRACAO LTDA"}};
}

// Builds the whole file in one pass around the running balance: the header is written while saldo
// still holds the opening value, the lines then move it, and the trailer takes what is left. The
// order of these steps is what makes the two balances and the lines add up.
std::string CnabDemo(fw::Data inicio, int empresa) {
    // Twelve digits with leading zeros: company 1 has number 20001, written 000000020001.
    const auto numero = fmt::format("{:012}", NumeroContaCnabDemo(empresa));
    // Twenty days after the start, later than the last movement's offset of 17; it dates both the
    // file header and the closing balance.
    const auto fim = inicio.AddDias(20);
    auto saldo = fw::Decimal::Parse(kSaldoInicialCnabDemo);
    std::string texto = LinhaCnabDemo({{1, fmt::format("{:03}", kBancoCnabDemo)},
                                       {4, "0000"},
                                       {8, "0"},
                                       {18, "2"},
                                       {19, kCnpjCnabDemo},
                                       {53, fmt::format("{:05}", kAgenciaCnabDemo)},
                                       {58, "0"},
                                       {59, numero},
                                       {71, kDigitoCnabDemo},
                                       {73, "EMPRESA DEMONSTRACAO LTDA"},
                                       {103, "BANCO BRADESCO S.A."},
                                       {143, "2"},
                                       {144, DataCnabDemo(fim)},
                                       {152, "180000"},
                                       {158, "000001"},
                                       {164, "089"}});
    auto cabecalho = ContaCnabDemo(1, numero);
    // Appended to the shared pieces; columns 9 to 17 are free there because each record type uses
    // them differently.
    cabecalho.insert(cabecalho.end(), {{9, "E"},
                                       {10, "04"},
                                       {12, "40"},
                                       {14, "033"},
                                       {143, DataCnabDemo(inicio)},
                                       {151, ValorCnabDemo(saldo)},
                                       {169, "C"},
                                       {170, "F"},
                                       {171, "BRL"},
                                       {174, "00001"}});
    texto += LinhaCnabDemo(cabecalho);
    int sequencia = 0;
    for (const auto& l : kLancamentosCnabDemo) {
        const auto valor = fw::Decimal::Parse(l.valor);
        // Updated before the trailer reads it; the line itself carries only its own amount, not
        // the balance.
        saldo = l.natureza == 'D' ? saldo - valor : saldo + valor;
        auto detalhe = ContaCnabDemo(3, numero);
        const auto data = DataCnabDemo(inicio.AddDias(l.dia));
        // Incremented before it is formatted, so the first line is 00001 and the numbering has no
        // gaps. The same date goes to both date columns, 135 and 143.
        detalhe.insert(detalhe.end(), {{9, fmt::format("{:05}", ++sequencia)},
                                       {14, "E"},
                                       {109, "DPV"},
                                       {135, data},
                                       {143, data},
                                       {151, ValorCnabDemo(valor)},
                                       {169, std::string(1, l.natureza)},
                                       {170, l.categoria},
                                       {173, l.historico},
                                       {177, l.descricao},
                                       {202, l.documento},
                                       {209, l.complemento}});
        texto += LinhaCnabDemo(detalhe);
    }
    auto trailer = ContaCnabDemo(5, numero);
    // The record count takes in the batch's own header and trailer: 5 lines + 2 = 000007. A
    // balance of zero is marked C, since only a negative one gives D.
    trailer.insert(trailer.end(), {{143, DataCnabDemo(fim)},
                                   {151, ValorCnabDemo(saldo)},
                                   {169, saldo.Sign() < 0 ? "D" : "C"},
                                   {170, "F"},
                                   {171, fmt::format("{:06}", kLancamentosCnabDemo.size() + 2)}});
    texto += LinhaCnabDemo(trailer);
    // One batch, and a count of the file's lines: 5 movements, 2 batch records and 2 file records
    // make 000009. Adding a movement to the table adjusts both counts.
    return texto + LinhaCnabDemo({{1, fmt::format("{:03}", kBancoCnabDemo)},
                                  {4, "9999"},
                                  {8, "9"},
                                  {18, "000001"},
                                  {24, fmt::format("{:06}", kLancamentosCnabDemo.size() + 4)}});
}

// Appends one record through the register of the given class. Post completes the record in the
// data set before Salvar is called, and dono keeps the module alive for as long as dm is used.
void GravarDemoExtratoCnab(const char* classe, const std::vector<std::pair<const char*, Variant>>& campos) {
    auto dono = fw::CriarDMNovo(classe);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    dm.CDS().Append();
    for (const auto& [nome, valor] : campos)
        dm.CDS().FieldByName(nome).SetValue(valor);
    dm.CDS().Post();
    dm.Salvar();
}

// The first company with an import configuration and a ledger account "Banco Bradesco S.A.": its code,
// establishment, that account and the fiscal year's first day.
struct EmpresaCnabDemo {
    int empresa = 0;
    int estab = 0;
    std::int64_t contaCtb = 0;
    fw::Data inicio;
};

// The joins repeat a company for each establishment and matching account; grouping folds those
// rows into one, with the lowest of each. Only the first row is read, so the lowest company code
// wins, and no match gives nullopt.
std::optional<EmpresaCnabDemo> EmpresaDoExtratoCnabDemo(fw::Conexao& con) {
    const auto rs = fw::ExecutarSQL(
        con,
        "SELECT C.CODIGOEMPRESA, MIN(E.CODIGOESTAB), MIN(P.CONTACTB), C.DATAINICIALEXERC FROM CFGEMPRESACTB "
        "C "
        "JOIN CFGCONCILIACAOBANCARIA F ON F.CODIGOEMPRESA = C.CODIGOEMPRESA JOIN ESTAB E ON E.CODIGOEMPRESA "
        "= "
        "C.CODIGOEMPRESA JOIN PLANOESPEC P ON P.CODIGOEMPRESA = C.CODIGOEMPRESA AND P.TIPOCONTA = 2 AND "
        "P.DESCRCONTA = :d GROUP BY C.CODIGOEMPRESA, C.DATAINICIALEXERC ORDER BY C.CODIGOEMPRESA",
        {Variant("Banco Bradesco S.A.")});
    if (rs->RecordCount() == 0) return std::nullopt;
    // A company without a fiscal year start uses 1 January 2026, so the file and the balance still
    // have a date.
    return EmpresaCnabDemo{.empresa = rs->Valor(0, 0).AsInt(),
                           .estab = rs->Valor(0, 1).AsInt(),
                           .contaCtb = rs->Valor(0, 2).AsInt64(),
                           .inicio =
                               rs->Valor(0, 3).IsNull() ? fw::Data(2026, 1, 1) : rs->Valor(0, 3).AsData()};
}

// The account of the suite's register and its link with the opening balance, through the registers.
void CadastrarContaCnabDemo(fw::Sessao& sessao, const EmpresaCnabDemo& e) {
    auto& con = sessao.GetConexao();
    const auto conta = ContaBancariaCnabDemo(e.empresa);
    // An account already there ends the routine before the link and the balance, so those are
    // inserted only together with a new account.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM BANCOCONTA WHERE CODIGOCONTABANCARIA = :c", {Variant(conta)})
            ->RecordCount() > 0)
        return;
    // The bank is written before the account that carries its code, and the account before the
    // records that refer to it.
    fw::Merge(con, "BANCO", {"CODIGOBANCO"},
              {{"CODIGOBANCO", Variant(kBancoCnabDemo)}, {"NOMEBANCO", Variant("Banco Bradesco S.A.")}});
    fw::Merge(con, "CONTABANCARIA", {"CODIGOCONTABANCARIA"},
              {{"CODIGOCONTABANCARIA", Variant(conta)},
               {"CODIGOBANCO", Variant(kBancoCnabDemo)},
               {"NUMEROAGENCIA", Variant(kAgenciaCnabDemo)},
               {"NUMEROCONTA", Variant(NumeroContaCnabDemo(e.empresa))},
               {"DIGITOCONTA", Variant(kDigitoCnabDemo)}});
    // Selected before the registers below are opened for this company.
    sessao.Selecao().SetParam("CodigoEmpresa", e.empresa);
    sessao.Selecao().SetParam("CodigoEstab", e.estab);
    GravarDemoExtratoCnab("TVornDMBANCOCONTA", {{"CODIGOCONTABANCARIA", Variant(conta)},
                                                {"CODIGOEMPRESA", Variant(e.empresa)},
                                                {"CODIGOESTAB", Variant(e.estab)},
                                                {"CONTACTB", Variant(e.contaCtb)}});
    // The suite's link of the account to the company, which the import and the conference ask for.
    con.ExecuteDirect("INSERT INTO CONTABANCARIAEMPRESA (SEQ, CODIGOCONTABANCARIA, CODIGOEMPRESA) SELECT "
                      "COALESCE(MAX(SEQ), 0) + 1, :c, :e FROM CONTABANCARIAEMPRESA",
                      {Variant(conta), Variant(e.empresa)});
    // Dated on the first day of the statement and with the same amount as its opening balance, so
    // the imported file continues from the register.
    GravarDemoExtratoCnab("TVornDMBANCOCONTASALDO",
                          {{"CODIGOCONTABANCARIA", Variant(conta)},
                           {"DATASALDO", Variant(e.inicio)},
                           {"VALOR", Variant(fw::Decimal::Parse(kSaldoInicialCnabDemo))}});
}

// Prepares the account, writes the file and imports it, in that order, so the import finds both in
// place. Without a suitable company it does nothing.
void PreencherDemoExtratoCnabImportado(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const auto empresa = EmpresaDoExtratoCnabDemo(con);
    if (!empresa) return;
    const auto pasta = fw::PegarPastaDados() / "extratos";
    const auto arquivo = pasta / "extrato-demo-cnab240.ret";
    std::error_code ec;
    // The file marks the demonstration as done: when present, neither account nor import is
    // attempted. With the error code the check does not throw; an error reads as absent.
    if (std::filesystem::exists(arquivo, ec)) return;
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo", .administrador = true};
    {
        // The inner block ends this transaction before the import begins, so the import works on
        // an account already confirmed and outside this transaction.
        fw::Transacao transacao(con);
        CadastrarContaCnabDemo(sessao, *empresa);
        transacao.Confirmar();
    }
    std::filesystem::create_directories(pasta, ec);
    // Binary mode keeps the CR LF endings as built, where text mode on Windows would add a second
    // CR. The stream is a temporary, destroyed at the end of the statement, so the file is flushed
    // and closed before the import opens it.
    std::ofstream(arquivo, std::ios::binary) << CnabDemo(empresa->inicio, empresa->empresa);
    fw::TnControleMensagem mensagens;
    const auto importados =
        TVornImportacaoBancaria(sessao, mensagens).Importar({.TipoLocal = 1, .Arquivo = arquivo.string()});
    // front() may not be called on an empty list, so no result is reported as 0. With one file
    // given, only the first result is read.
    saida << fmt::format("  extrato CNAB 240 {} importado: {} lançamentos bancários\n", arquivo.string(),
                         importados.empty() ? 0 : importados.front().resultado.importadas);
}

} // namespace

static const fw::RegistrarDemo demoExtratoCnabImportado{"Extrato bancário CNAB 240 importado", 325,
                                                        &PreencherDemoExtratoCnabImportado};

} // namespace vorn::demo
