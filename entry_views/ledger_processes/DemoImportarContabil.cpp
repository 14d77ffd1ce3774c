// The demonstration's entry import: a layout and a file of the month's expenses of company 1, paid from its
// bank, in the data folder's "Importacao", ready for "Importação Lançamentos Contábeis e Gerenciais". Files
// already there are left as they are.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vorn::demo {
namespace {

// Bound into the account query and written as the first field of each data row, so the accounts
// looked up and the rows written belong to the same company.
constexpr int kEmpresaImportacaoDemo = 1;

// The number before each comma is the field's position in a row, so this list and the row format
// in PreencherDemoImportarContabil must change together.
constexpr const char* kLeiauteImportacaoDemo =
    R"(; Lançamentos contábeis: uma linha por lançamento, campos separados por ";".
; empresa;filial;data;conta débito;conta crédito;valor;histórico;complemento
[Leiaute]
Modulo=TVornDMLctoCtb
Formato=Delimitado
Separador=;
SeparadorDecimal=,
FormatoData=DD/MM/AAAA
[Campos]
CODIGOEMPRESA=1,Inteiro
CODIGOESTAB=2,Inteiro
DATALCTOCTB=3,Data
CONTACTBDEB=4,Inteiro
CONTACTBCRED=5,Inteiro
VALORLCTOCTB=6,Decimal
CODIGOHISTCTB=7,Inteiro
COMPLHIST=8,Texto
)";

std::vector<std::int64_t> ContasImportacaoDemo(fw::Conexao& con, const char* classif) {
    const auto rs =
        con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                         "TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pClassif ORDER BY CLASSIFCONTA",
                         {fw::Variant(kEmpresaImportacaoDemo), fw::Variant(std::string(classif) + ".%")});
    std::vector<std::int64_t> contas;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        contas.push_back(rs->Valor(i, 0).AsInt64());
    return contas;
}

void PreencherDemoImportarContabil(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const auto pasta = opcoes.pastaDados / "Importacao";
    const auto leiaute = pasta / "lancamentos.nli";
    const auto arquivo = pasta / "lancamentos.txt";
    std::error_code ec;
    // One existing file is enough to skip both, so a layout or data file the user has edited is
    // not paired with a newly written one.
    if (std::filesystem::exists(leiaute, ec) || std::filesystem::exists(arquivo, ec)) return;
    const auto bancos = ContasImportacaoDemo(con, "1.1.1.02");
    const auto despesas = ContasImportacaoDemo(con, "5.1.2");
    const auto historico = fw::ExecutarSQL(con, "SELECT MIN(CODIGOHISTCTB) FROM HISTORICOCTB WHERE "
                                                "CODIGOHISTCTB > 0 AND (STATUS = 0 OR STATUS IS NULL)");
    // The rows below use expense indexes 0 to 2, hence at least three accounts. MIN without
    // matching rows still returns one row holding NULL, so the null test is needed besides the row
    // count.
    if (bancos.empty() || despesas.size() < 3 || historico->RecordCount() == 0 ||
        historico->Valor(0, 0).IsNull())
        return;
    const auto hoje = fw::Data::Hoje();
    // The first of the current month, so the entries are not dated in the future whatever day this
    // runs.
    const auto data = fw::Data(hoje.Ano(), hoje.Mes(), 1).ToString();
    struct Despesa {
        std::size_t conta;
        const char* valor;
        const char* complemento;
    };
    // The first member is an index into despesas, not an account code; 0, 1 and 2 each appear
    // twice.
    const Despesa linhas[] = {
        {0, "1.240,00", "Energia elétrica do mês"},    {1, "389,90", "Telefone e internet"},
        {2, "2.150,00", "Material de escritório"},     {0, "96,40", "Água e esgoto"},
        {1, "1.870,35", "Manutenção de equipamentos"}, {2, "512,00", "Correios e malotes"}};
    std::filesystem::create_directories(pasta, ec);
    // The temporary stream closes at the end of the statement, so the layout is released before
    // the data file is opened. Binary mode keeps the line ends as they are in the text.
    std::ofstream(leiaute, std::ios::binary) << kLeiauteImportacaoDemo;
    std::ofstream dados(arquivo, std::ios::binary);
    // The first row comes out as 1;1;date;first expense account;first bank
    // account;1.240,00;history;Energia elétrica do mês, the bank being credited.
    for (const auto& l : linhas)
        dados << fmt::format("{};1;{};{};{};{};{};{}\n", kEmpresaImportacaoDemo, data, despesas[l.conta],
                             bancos.front(), l.valor, historico->Valor(0, 0).AsInt64(), l.complemento);
    saida << "  leiaute de importação " << leiaute.string() << " e arquivo " << arquivo.string() << "\n";
}

} // namespace

// After the charts and histories.
static const fw::RegistrarDemo demoImportarContabil{"Arquivos de importação de lançamentos", 212,
                                                    &PreencherDemoImportarContabil};

} // namespace vorn::demo
