// The demonstration's fiscal integration and ERP relations for company 1: the EFD-Contribuições option, two
// revenue products, the revenue accounts configured with them, a month of such revenue posted through the
// entry module, and an ERP history and an ERP account related to the company's own.

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Every row written here belongs to this company, and the check at the start of
// PreencherDemoIntegraCtbFiscal looks at this company alone.
constexpr int kEmpresaDemoIntegraCtbFiscal = 1;
// The entry module is prepared and destroyed under this same tag, so both calls must keep using
// the one constant.
constexpr const char* kTagDemoIntegraCtbFiscal = "DemoIntegraCtbFiscal";
constexpr const char* kMarcaDemoIntegraCtbFiscal = "Receita integrada ao fiscal";

// One revenue of the month: financeira picks the credit account, and valor stays text until
// Decimal::Parse so that the cents never pass through a binary floating-point number.
struct ReceitaDemoIntegraCtbFiscal {
    int dia;
    bool financeira;
    const char* valor;
    const char* complemento;
};

// Three revenues go to the general account (4800.00 + 2150.00 + 980.00 = 7930.00) and two to the
// financial one (1325.40 + 612.75 = 1938.15). Days may exceed the length of a short month, because
// the posting limits them.
const std::vector<ReceitaDemoIntegraCtbFiscal> kReceitasDemoIntegraCtbFiscal{
    {5, false, "4800.00", "Aluguel de sala comercial"},   {10, true, "1325.40", "Rendimento de aplicação"},
    {15, false, "2150.00", "Receita de sublocação"},      {28, true, "612.75", "Rendimento de aplicação"},
    {30, false, "980.00", "Receita de cessão de espaço"},
};

// Appends and saves one row through the register, so its own rules hold.
void GravarDemoIntegraCtbFiscal(const char* classe,
                                const std::vector<std::pair<const char*, Variant>>& campos) {
    // The class is created by name, and dono must live until the function returns, since dm is
    // only a reference into it. The cast to a reference throws std::bad_cast when the named class
    // is not a client-dataset module, so a wrong name stops the demonstration instead of being
    // skipped.
    auto dono = fw::CriarDMNovo(classe);
    auto& dm = dynamic_cast<fw::TnDMClientDataSet&>(*dono);
    dm.Abrir();
    dm.CDS().Append();
    // Fields are filled in the order the caller lists them, between Append and Post. Post closes
    // the row in the dataset and Salvar then saves the module, so neither step can be left out or
    // swapped.
    for (const auto& [nome, valor] : campos)
        fw::GravarAutomatico(dm.CDS().FieldByName(nome), valor);
    dm.CDS().Post();
    dm.Salvar();
}

// Posts each revenue as a debit to the bank and a credit to one of the two revenue accounts. It
// needs inicio to be the first day of a month, because the day is added to it as an offset.
void LancarDemoIntegraCtbFiscal(fw::Sessao& sessao, fw::Data inicio, std::int64_t banco, std::int64_t outras,
                                std::int64_t financeiras, int historico) {
    auto& con = sessao.GetConexao();
    auto& dm = PrepararModuloLctoParaLancar(fw::PegarNomeClasseLctoCtb(true), kTagDemoIntegraCtbFiscal);
    auto& ds = dm.CDS();
    // Each entry is posted and applied before the next turn asks for its own key and transaction
    // number, so the entries go through one by one and not as a batch.
    for (const auto& r : kReceitasDemoIntegraCtbFiscal) {
        ds.Append();
        const auto definir = [&ds](const char* campo, const Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        definir("CODIGOEMPRESA", Variant(kEmpresaDemoIntegraCtbFiscal));
        definir("CHAVELCTOCTB", Variant(ProximaChaveLctoCtb(con, kEmpresaDemoIntegraCtbFiscal)));
        definir("CODIGOESTAB", Variant(1));
        definir("CONTACTBDEB", Variant(banco));
        definir("CONTACTBCRED", Variant(r.financeira ? financeiras : outras));
        definir("CODIGOHISTCTB", Variant(historico));
        definir("VALORLCTOCTB", Variant(fw::Decimal::Parse(r.valor)));
        // The day is limited to the length of the month and then turned into an offset from day 1.
        // With inicio on 1 February of a 28-day year, day 5 adds 4 and gives the 5th, while day 30
        // becomes 28, adds 27 and gives the 28th instead of running into March.
        definir("DATALCTOCTB",
                Variant(inicio.AddDias(std::min(r.dia, fw::DiasNoMes(inicio.Ano(), inicio.Mes())) - 1)));
        definir("TIPOLANCAMENTO", Variant("LN"));
        // The first revenue reads "Receita integrada ao fiscal - Aluguel de sala comercial".
        definir("COMPLHIST", Variant(std::string(kMarcaDemoIntegraCtbFiscal) + " - " + r.complemento));
        definir("TRANSCTB", Variant(fw::PegarProximaTransacao(con, kEmpresaDemoIntegraCtbFiscal)));
        ds.Post();
        dm.Provider().ApplyUpdates(ds, 0);
    }
    // The rows have already been applied, so emptying the dataset only clears the module's memory
    // before the module is destroyed under the tag it was prepared with.
    ds.EmptyDataSet();
    fw::DestruirDM(fw::PegarNomeClasseLctoCtb(true), kTagDemoIntegraCtbFiscal);
}

// Does all its reading and checking first and returns with nothing written if a piece is missing;
// after that, the writes share one transaction.
void PreencherDemoIntegraCtbFiscal(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    constexpr int empresa = kEmpresaDemoIntegraCtbFiscal;
    // A single configuration row of the company, whoever made it, is enough to skip everything, so
    // running the demonstration again does not repeat the products and entries.
    if (fw::ExecutarSQL(con, "SELECT 1 FROM CFGINTEGRACTBFISCAL WHERE CODIGOEMPRESA = :e", {Variant(empresa)})
            ->RecordCount() > 0)
        return;
    const auto banco = fw::demo::ContaAnaliticaDemo(con, empresa, "Banco do Brasil S.A.");
    const auto outras = fw::demo::ContaAnaliticaDemo(con, empresa, "Outras Receitas");
    const auto financeiras =
        fw::demo::ContaAnaliticaDemo(con, empresa, "Rendimentos de Aplicações Financeiras");
    const auto cfg = fw::ExecutarSQL(
        con, "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :e", {Variant(empresa)});
    const auto historicos = fw::ExecutarSQL(
        con, "SELECT MIN(CODIGOHISTCTB) FROM HISTORICOCTB WHERE STATUS = 0 AND CODIGOHISTCTB > 0");
    // MIN without GROUP BY gives one row holding null when no history qualifies, so the null test
    // is the one that catches that case. The optionals are tested here too, which is what allows
    // them to be dereferenced below.
    if (!banco || !outras || !financeiras || cfg->IsEmpty() || cfg->Valor(0, 0).IsNull() ||
        historicos->IsEmpty() || historicos->Valor(0, 0).IsNull())
        return;
    // Moves a fiscal year that starts in mid-month back to day 1, as the offsets in
    // LancarDemoIntegraCtbFiscal require.
    const auto inicio = cfg->Valor(0, 0).AsData().PrimeiroDiaMes();
    const int historico = historicos->Valor(0, 0).AsInt();

    // The register helper receives no session, so the session scope, the user and the selected
    // company and establishment are set up before the first register is created.
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 0, .nome = "demo"};
    sessao.Selecao().SetParam("CodigoEmpresa", empresa);
    sessao.Selecao().SetParam("CodigoEstab", 1);
    fw::Transacao transacao(con);
    // Any existing option row of the company is kept, whatever its start date. The placeholder :e
    // appears twice but is bound once, so the list holds two values.
    con.ExecuteDirect(
        "INSERT INTO OPCAOEFDCONTRIB (CODIGOEMPRESA, DATAINICIAL, REGIMEAPURACAO) SELECT :e, :d, 2 "
        "WHERE NOT EXISTS (SELECT 1 FROM OPCAOEFDCONTRIB WHERE CODIGOEMPRESA = :e)",
        {Variant(empresa), Variant(inicio)});
    // Both products are saved before the account configurations, which refer to them by the codes
    // 9001 and 9002.
    GravarDemoIntegraCtbFiscal("TNurexDMProduto",
                               {{"CODIGOEMPRESA", Variant(empresa)},
                                {"CODIGOPRODUTO", Variant(9001)},
                                {"REFERDESCRPRODUTO", Variant("Receita de aluguéis e cessões")},
                                {"CSTSAIDA", Variant(1)},
                                {"DACONALIQPISSAI", Variant(fw::Decimal::Parse("1.65"))},
                                {"TIPODEBITO", Variant("01")},
                                {"CSTCOFINSSAIDA", Variant(1)},
                                {"DACONALIQCOFINSSAI", Variant(fw::Decimal::Parse("7.6"))},
                                {"TIPODEBITOCOFINS", Variant("01")},
                                {"CONTACTBEFDREC", Variant("6.1.1.01.003")}});
    GravarDemoIntegraCtbFiscal("TNurexDMProduto", {{"CODIGOEMPRESA", Variant(empresa)},
                                                   {"CODIGOPRODUTO", Variant(9002)},
                                                   {"REFERDESCRPRODUTO", Variant("Receitas financeiras")},
                                                   {"CSTSAIDA", Variant(2)},
                                                   {"DACONALIQPISSAI", Variant(fw::Decimal::Parse("0.65"))},
                                                   {"TIPODEBITO", Variant("02")},
                                                   {"CSTCOFINSSAIDA", Variant(2)},
                                                   {"DACONALIQCOFINSSAI", Variant(fw::Decimal::Parse("4"))},
                                                   {"TIPODEBITOCOFINS", Variant("02")},
                                                   {"CONTACTBEFDREC", Variant("5.3.2.01.002")}});
    // The accounts configured here are the same ones the entries credit: general revenue goes with
    // product 9001 and financial revenue with 9002. The configuration is saved before the entries
    // are posted.
    GravarDemoIntegraCtbFiscal("TVornDMCfgIntegraCtbFiscal",
                               {{"CONTACTB", Variant(*outras)}, {"CODIGOPRODUTO", Variant(9001)}});
    GravarDemoIntegraCtbFiscal("TVornDMCfgIntegraCtbFiscal",
                               {{"CONTACTB", Variant(*financeiras)}, {"CODIGOPRODUTO", Variant(9002)}});
    LancarDemoIntegraCtbFiscal(sessao, inicio, *banco, *outras, *financeiras, historico);
    // Relates the ERP's history 10 to the same history code that the entries above were posted
    // with.
    GravarDemoIntegraCtbFiscal("TVornDMRELACHISTORICOCTB", {{"CODIGOHISTORICOERP", Variant(10)},
                                                            {"CODIGOHISTORICOMORVANE", Variant(historico)}});
    GravarDemoIntegraCtbFiscal("TVornDMPLANOESPECPLANOERP", {{"CODIGOEMPRESA", Variant(empresa)},
                                                             {"CODIGOESTAB", Variant(1)},
                                                             {"TIPOCONTA", Variant(2)},
                                                             {"CLASSIFCONTA", Variant("4.1.01.0007")},
                                                             {"CONTACTBERP", Variant(41010007)},
                                                             {"DESCRCTBERP", Variant("Receitas de aluguel")},
                                                             {"CONTACTB", Variant(*outras)}});
    // Reached only when every step above succeeded; an exception leaves the function before the
    // confirmation and before the summary is printed.
    transacao.Confirmar();
    saida << fmt::format(
        "  integração fiscal: 2 contas de receita configuradas e {} receitas em {:02d}/{}; 2 "
        "relacionamentos com o ERP\n",
        kReceitasDemoIntegraCtbFiscal.size(), inicio.Mes(), inicio.Ano());
}

} // namespace

// Being a static object, it is constructed at program start and hands over the function's address;
// nothing in this file calls the function directly.
static const fw::RegistrarDemo demoIntegraCtbFiscal{"Integração com o módulo fiscal e relacionamentos do ERP",
                                                    915, &PreencherDemoIntegraCtbFiscal};

} // namespace vorn
