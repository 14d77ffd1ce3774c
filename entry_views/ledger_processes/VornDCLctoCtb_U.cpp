/*
 * Declares the journal-entry lookup once and registers it under three names, two sharing one
 * declaration and the third adding a condition on the entry type. The SQL, the fields and the
 * order come from the shared entry-lookup helpers. On top of them the class adds a calculated
 * HISTORICO, declared in ConfigurarTabela and filled by the event that DepoisConfigurar attaches,
 * so both names must stay the same.
 */
#include "entry_views/ledger_processes/VornDCLctoCtb_U.h"

#include "entry_views/ledger_processes/CamposConsultaLctoCtb.h"
#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Texto.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

// Used both as the declared size of HISTORICO and as the cut applied to its text, so the two
// cannot drift apart.
constexpr int kTamanhoHistoricoDCLctoCtb = 300;
constexpr const char* kSelecaoDCLctoCtb = "CodigoEmpresa;DataLctoCtb_MAIORIGUAL;DataLctoCtb_MENORIGUAL";

// Takes the SQL by value and moves it in; everything else is equal for all the variants.
fw::DeclaracaoTela DeclaracaoDCLctoCtb(std::string sql) {
    return {
        .tabela = "LCTOCTB",
        .sql = std::move(sql),
        .alias = "T_T",
        .chave = "CODIGOEMPRESA;CHAVELCTOCTB",
        .campos = CamposConsultaLctoCtb(TipoConsultaLctoCtb::Periodo),
        .indices = {IndiceTransacaoConsultaLctoCtb()},
        .verificaSelecao = kSelecaoDCLctoCtb,
        .ordem = kOrdemConsultaLctoCtb,
        .tabelaPropria = false,
        .menus = {fw::EntradaConsulta(
            {.categoria = "02 Movimentos\\00 Consultas", .caption = "Lançamentos Contábeis", .ordem = 1})}};
}

const fw::DeclaracaoTela kDeclDCLctoCtb =
    DeclaracaoDCLctoCtb(SqlConsultaLctoCtb(TipoConsultaLctoCtb::Periodo));
// The condition uses the alias T_T, which must match the alias set in the declaration.
const fw::DeclaracaoTela kDeclDCLctoCtbRelacSocietario =
    DeclaracaoDCLctoCtb(SqlConsultaLctoCtb(TipoConsultaLctoCtb::Periodo, "T_T.TIPOLANCAMENTO = 'LS'"));

// "Receita [mês]" -> "Receita ".
std::string AntesDoColcheteDCLctoCtb(const std::string& texto) {
    // A text without "[" comes back whole.
    const auto colchete = texto.find('[');
    return colchete == std::string::npos ? texto : texto.substr(0, colchete);
}

} // namespace

void TVornDCLctoCtb::ConfigurarTabela() {
    TnDCClientDataSet::ConfigurarTabela();
    CDS()
        .AddCalcField("HISTORICO", fw::TipoCampo::String, kTamanhoHistoricoDCLctoCtb)
        .SetDisplayLabel("Descrição Histórico");
}

// The field events need the fields to exist, so they are attached after the base class has
// finished its own step.
void TVornDCLctoCtb::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    ds.SetEvento(fw::Evento::OnCalcFields, [](fw::TnClientDataSet& cds) {
        const auto historico = fw::MontarHist(cds.FieldByName("DESCRHISTCTB").AsString(),
                                              cds.FieldByName("COMPLHIST").AsString());
        // CortarUTF8 keeps the text within the 300 of the field's declaration.
        cds.FieldByName("HISTORICO")
            .SetValue(fw::Variant(fw::CortarUTF8(historico, kTamanhoHistoricoDCLctoCtb)));
    });
    // Changes only the displayed text: the stored value keeps its bracket, and the HISTORICO
    // calculation above reads that full value.
    ds.FieldByName("DESCRHISTCTB").SetOnGetText([](const fw::TnField& campo, std::string& texto, bool) {
        texto = AntesDoColcheteDCLctoCtb(campo.AsString());
    });
}

static const fw::RegistrarCadastro<TVornDCLctoCtb> regDCLctoCtb{"TVornDCLctoCtb", kDeclDCLctoCtb};
// The same lookup for the older entry module.
static const fw::RegistrarCadastro<TVornDCLctoCtb> regDCLctoCtbAntigo{"TVornDCLctoCtbAntigo", kDeclDCLctoCtb};
static const fw::RegistrarCadastro<TVornDCLctoCtb> regDCLctoCtbRelacSocietario{
    "TVornDCLctoCtbRelacSocietario", kDeclDCLctoCtbRelacSocietario};

} // namespace vorn
