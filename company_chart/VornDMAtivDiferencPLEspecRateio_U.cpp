/*
 * Keeps the percentages by which an account's values are split among activities, and holds their
 * total per account to at most 100. The limit is checked twice against the same stored sum: once
 * when a row is validated, for an early message on the field, and again while changes are applied,
 * under a lock on the account's row. The second check is the one that holds between concurrent
 * sessions. A saved row also clears the activity service's data for the session.
 */
#include "company_chart/VornDMAtivDiferencPLEspecRateio_U.h"

#include "company_chart/MensagensRegistrosPlano.h"
#include "entries/managerial_balances/VornServicoAtividade_U.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kCaptionDMAtivDiferencPLEspecRateio = "Atividades - Rateio";
// Shared by the field declaration, the reading of the value and the errors. The SQL in SomaGravada
// spells the column out, so a rename must reach both.
constexpr const char* kPercentualDMAtivDiferencPLEspecRateio = "PERCENTUAL";

// Both variants share caption, order and modules, and neither creates a menu. The consultation
// goes through EntradaConsulta, while the editing entry hangs from the chart register's action.
std::vector<fw::EntradaMenu> MenusAtivDiferencPLEspecRateio(bool consulta) {
    using fw::ModuloSistema;
    fw::EntradaMenu entrada{
        .modulos = {ModuloSistema::Vorn, ModuloSistema::Prael, ModuloSistema::Lomba},
        .categoria = consulta ? "01 Cadastros\\20 Atividades\\000 Consulta" : "01 Cadastros\\20 Atividades",
        .caption = kCaptionDMAtivDiferencPLEspecRateio,
        .ordem = 10,
        .criarMenu = false,
    };
    if (consulta) return {fw::EntradaConsulta(std::move(entrada))};
    entrada.acaoPai = "actTVornDMPlanoEspec";
    return {std::move(entrada)};
}

// The three-part key allows one share per activity in each account of a company. Column and field
// both use two decimals, so 33.33 + 33.33 + 33.34 adds up to exactly 100.
const fw::DeclaracaoTela kDeclDMAtivDiferencPLEspecRateio{
    .tabela = "ATIVDIFERENCPLESPECRATEIO",
    .caption = kCaptionDMAtivDiferencPLEspecRateio,
    .chave = "CODIGOEMPRESA;CONTACTB;CODIGOATIVDIF",
    .campos = {{.nome = "CODIGOEMPRESA", .required = true, .visible = false},
               {.nome = "CONTACTB", .required = true, .visible = false},
               {.nome = "CODIGOATIVDIF", .coluna = fw::ColunaDe(fw::TipoColuna::Bigint), .required = true},
               {.nome = kPercentualDMAtivDiferencPLEspecRateio,
                .coluna = fw::ColunaDecimal(18, 2),
                .definicao = fw::TnFieldDefinicao{.caption = "Percentual",
                                                  .hint = "Informe o percentual da receita refente a "
                                                          "atividade selecionada",
                                                  .tipo = fw::TipoCampo::FMTBcd,
                                                  .precisao = 18,
                                                  .escala = 2,
                                                  .required = true,
                                                  .displayFormat = "#.00"}}},
    .verificaSelecao = "CodigoEmpresa",
    .chavesEstrangeiras = {{.nome = "FK_ATIVDIFERENCPLESPECRATEIO_CONTA",
                            .colunas = {"CODIGOEMPRESA", "CONTACTB"},
                            .tabelaRef = "PLANOESPEC",
                            .cascata = true}},
    .menus = MenusAtivDiferencPLEspecRateio(false),
    .consulta = fw::ConsultaTela{.classe = "TVornDCAtivDiferencPLEspecRateio",
                                 .menus = MenusAtivDiferencPLEspecRateio(true)},
};

} // namespace

void TVornDMAtivDiferencPLEspecRateio::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    // The entry screens split their values by these shares: they read them again.
    fw::DepoisDoEvento(CDS(), fw::Evento::AfterPost, [this] { TServicoAtividade::LimparDados(GetSessao()); });
}

// Adds up the shares stored for one account, leaving out atividadeFora when it is not null. SUM
// over no rows yields NULL, which is returned as zero, so an account without shares needs no
// special case in the callers.
fw::Decimal TVornDMAtivDiferencPLEspecRateio::SomaGravada(const fw::Variant& empresa,
                                                          const fw::Variant& conta,
                                                          const fw::Variant& atividadeFora) {
    std::string condicao = "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta";
    fw::Valores valores{empresa, conta};
    if (!atividadeFora.IsNull()) {
        condicao += " AND CODIGOATIVDIF <> :pAtividade";
        valores.push_back(atividadeFora);
    }
    const auto soma = GetSessao().SQL().PegarValorCampo("ATIVDIFERENCPLESPECRATEIO",
                                                        "SUM(COALESCE(PERCENTUAL, 0))", condicao, valores);
    return soma.IsNull() ? fw::Decimal() : soma.AsDecimal();
}

void TVornDMAtivDiferencPLEspecRateio::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto empresa = ds.FieldByName("CODIGOEMPRESA").Value();
    const auto conta = ds.FieldByName("CONTACTB").Value();
    const auto atividade = ds.FieldByName("CODIGOATIVDIF").Value();
    const auto& campo = ds.FieldByName(kPercentualDMAtivDiferencPLEspecRateio);
    // Without the full key and a share there is nothing to look up or add, so the remaining checks
    // are skipped.
    if (empresa.IsNull() || conta.IsNull() || atividade.IsNull() || campo.IsNull()) return;
    if (!GetSessao().SQL().PegarTemRegistro("ATIVDIFERENC", "CODIGOATIVDIF",
                                            "CODIGOEMPRESA = :pEmpresa AND CODIGOATIVDIF = :pAtividade",
                                            {empresa, atividade}))
        throw fw::EnField("CODIGOATIVDIF", std::string(msg::VornSAtividadeNaoCadastrada));
    const fw::Decimal cem(100);
    // Gives a new row its own message when the account is already fully split; otherwise it would
    // get the general one about exceeding 100.
    if (ds.State() == fw::EstadoDataSet::Insert && SomaGravada(empresa, conta) == cem)
        throw fw::EnField(kPercentualDMAtivDiferencPLEspecRateio,
                          std::string(msg::VornSAtividadeContaJaRateada));
    // The key does not change once saved: the row's own stored share is the activity's.
    if (SomaGravada(empresa, conta, atividade) + campo.AsDecimal() > cem)
        throw fw::EnField(kPercentualDMAtivDiferencPLEspecRateio,
                          std::string(msg::VornSAtividadeRateioAcimaDeCem));
}

// Repeats the limit while the change is applied, because ValidarDado takes no lock. With 50
// stored, two sessions adding 30 each both see 80 there; here the second one waits, finds 110 and
// is refused. The lock must therefore come before the sum.
void TVornDMAtivDiferencPLEspecRateio::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    auto& provider = Provider();
    const auto empresa = provider.PegarValorDelta(alteracao, "CODIGOEMPRESA", false);
    const auto conta = provider.PegarValorDelta(alteracao, "CONTACTB", false);
    if (empresa.IsNull() || conta.IsNull()) return;
    // Another session saving the same account waits here until this one ends, then counts what it saved.
    fw::TravarLinhas(GetSessao().GetConexao(), "PLANOESPEC",
                     "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta", {empresa, conta});
    // No activity is left out this time, so the sum covers all the account's stored shares.
    // Exactly 100 passes.
    if (SomaGravada(empresa, conta) > fw::Decimal(100))
        throw fw::EnField(kPercentualDMAtivDiferencPLEspecRateio,
                          std::string(msg::VornSAtividadeRateioAcimaDeCem));
}

// Must stay below the declaration it uses: statics in one source file are initialised from top to
// bottom.
static const fw::RegistrarCadastro<TVornDMAtivDiferencPLEspecRateio> regDMAtivDiferencPLEspecRateio{
    "TVornDMAtivDiferencPLEspecRateio", kDeclDMAtivDiferencPLEspecRateio};

} // namespace vorn
