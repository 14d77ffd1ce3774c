#include "core/standard_chart/VornDMPlanoPadraoSubConta_U.h"

#include "framework/data/Dicionario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kCaptionGrupo = "Identificação Grupo Subconta";

fw::TnFieldDefinicao ContaPadrao(std::string ligacao) {
    auto def = fw::GetDefinicao("CONTACTBPADRAO");
    def.required = true;
    def.camposLigacao = std::move(ligacao);
    return def;
}

fw::DeclaracaoTela DeclaracaoDMPlanoPadraoSubConta() {
    auto principal = ContaPadrao("CODIGOPADRAO;CONTACTB");
    principal.visible = false;
    auto sub = ContaPadrao("CODIGOPADRAO;CONTACTBSUB");
    sub.caption = "Subconta Correlata";
    sub.hint = "Informe o código da subconta correlata";
    return {
        .tabela = "PLANOPADRAOSUBCONTA",
        .chave = "CODIGOPADRAO;CONTACTB;CODIDENTGRUPO;CONTACTBSUB",
        .campos = {{.nome = "CODIGOPADRAO", .required = true, .visible = false},
                   fw::CampoDefinido("CONTACTB", principal),
                   fw::CampoDefinido(
                       "CODIDENTGRUPO",
                       {.caption = kCaptionGrupo,
                        .hint = "Informe um código de identificação do grupo de conta-subconta(s)",
                        .tipo = fw::TipoCampo::Integer,
                        .tamanho = 6,
                        .required = true}),
                   fw::CampoDefinido("CONTACTBSUB", sub),
                   // The screen requires it; the column stays nullable.
                   {.nome = "NATUREZA",
                    .coluna = fw::ColunaCampo{.tipo = fw::TipoColuna::Texto, .tamanho = 2, .notNull = false},
                    .definicao = fw::TnFieldDefinicao{.caption = "Natureza",
                                                      .hint = "Informe a natureza da subconta correlata",
                                                      .tipo = fw::TipoCampo::String,
                                                      .tamanho = 2,
                                                      .required = true,
                                                      .classeConsulta = "VornDCPlanoSubContaNatur",
                                                      .camposChave = "Natureza",
                                                      .camposLigacao = "NATUREZA",
                                                      .campoResultado = "Descricao"}}},
        .chavesEstrangeiras = {{.nome = "FK_PLANOPADRAOSUBCONTA_CONTA",
                                .colunas = {"CODIGOPADRAO", "CONTACTB"},
                                .tabelaRef = "PLANOPADRAO",
                                .cascata = true},
                               {.nome = "FK_PLANOPADRAOSUBCONTA_SUB",
                                .colunas = {"CODIGOPADRAO", "CONTACTBSUB"},
                                .tabelaRef = "PLANOPADRAO"}},
        .menus = {{.categoria = "01 Cadastros\\01 Plano de Contas Padrão",
                   .caption = "Plano Padrão - Subcontas Correlatas",
                   .acaoPai = "actTVornDMPlanoPadrao"}},
    };
}

} // namespace

void TVornDMPlanoPadraoSubConta::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& ds = CDS();
    auto anterior = ds.SetEvento(fw::Evento::AfterInsert, nullptr);
    ds.SetEvento(fw::Evento::AfterInsert, [this, anterior = std::move(anterior)](fw::TnClientDataSet& d) {
        if (anterior) anterior(d);
        ProporGrupo();
    });
    // The main account is known only once the master fills it.
    auto& conta = ds.FieldByName("CONTACTB");
    auto mudou = conta.SetOnChange(nullptr);
    conta.SetOnChange([this, mudou = std::move(mudou)](fw::TnField& f) {
        if (mudou) mudou(f);
        ProporGrupo();
    });
}

std::int64_t TVornDMPlanoPadraoSubConta::GrupoDaConta(const Variant& padrao, const Variant& conta) const {
    const auto grupo =
        GetSessao().SQL().PegarValorCampo("PLANOPADRAOSUBCONTA", "MIN(CODIDENTGRUPO)",
                                          "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta", {padrao, conta});
    return grupo.IsNull() ? -1 : grupo.AsInt64();
}

// A first sub-account opens a group above every group of the chart; the next ones join the account's.
void TVornDMPlanoPadraoSubConta::ProporGrupo() {
    auto& ds = CDS();
    if (ds.State() != fw::EstadoDataSet::Insert || !ds.FieldByName("CONTACTBSUB").IsNull()) return;
    const auto& padrao = ds.FieldByName("CODIGOPADRAO");
    const auto& conta = ds.FieldByName("CONTACTB");
    if (padrao.IsNull() || conta.IsNull()) return;
    auto grupo = GrupoDaConta(padrao.Value(), conta.Value());
    if (grupo == -1) {
        const auto maior = GetSessao().SQL().PegarValorCampo("PLANOPADRAOSUBCONTA", "MAX(CODIDENTGRUPO)",
                                                             "CODIGOPADRAO = :pPadrao", {padrao.Value()});
        grupo = (maior.IsNull() ? 0 : maior.AsInt64()) + 1;
    }
    fw::GravarAutomatico(ds.FieldByName("CODIDENTGRUPO"), Variant(grupo));
}

// An account that cannot be read counts as synthetic.
int TVornDMPlanoPadraoSubConta::TipoConta(const Variant& padrao, const Variant& conta) const {
    if (padrao.IsNull() || conta.IsNull()) return 1;
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        "PLANOPADRAO", "TIPOCONTA", "CODIGOPADRAO = :pPadrao AND CONTACTB = :pConta", {padrao, conta});
    return tipo.IsNull() ? 1 : tipo.AsInt();
}

void TVornDMPlanoPadraoSubConta::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& ds = CDS();
    const auto padrao = ds.FieldByName("CODIGOPADRAO").Value();
    const auto conta = ds.FieldByName("CONTACTB").Value();
    const auto sub = ds.FieldByName("CONTACTBSUB").Value();
    const auto grupo = ds.FieldByName("CODIDENTGRUPO").Value();
    if (TipoConta(padrao, conta) == 1)
        throw fw::ENError(
            "Subcontas Correlatas somente poderão ser cadastradas para Contas Padrões Analíticas...");
    if (TipoConta(padrao, sub) == 1)
        throw fw::EnField("CONTACTBSUB", "A Conta Correlata informada dever ser do tipo Analítica...");
    auto outra =
        fw::ExecutarSQL(GetSessao().GetConexao(),
                        "select PS.CONTACTB, P.CLASSIFCONTA, P.DESCRCONTA from PLANOPADRAOSUBCONTA PS join "
                        "PLANOPADRAO P on P.CODIGOPADRAO = PS.CODIGOPADRAO and P.CONTACTB = PS.CONTACTB "
                        "where PS.CODIGOPADRAO = :pPadrao and PS.CONTACTB <> :pConta and "
                        "PS.CODIDENTGRUPO <> :pGrupo and PS.CONTACTBSUB = :pSub",
                        {padrao, conta, grupo, sub});
    if (!outra->IsEmpty())
        throw fw::EnField(
            "CONTACTBSUB",
            fmt::format("A Conta Correlata informada já foi relacionada com a Conta Padrão \"{}  |  {}  "
                        "|  {}\"",
                        outra->Valor(0, 0).AsInt64(), outra->Valor(0, 1).AsString(),
                        outra->Valor(0, 2).AsString()));
    const auto doGrupo = GrupoDaConta(padrao, conta);
    if (doGrupo != -1 && doGrupo != grupo.AsInt64())
        throw fw::EnField(
            "CODIDENTGRUPO",
            fmt::format("A \"{}\" não pode ser diferente do Grupo das demais Subcontas Correlatas...",
                        kCaptionGrupo));
}

static const fw::RegistrarCadastro<TVornDMPlanoPadraoSubConta> regDMPlanoPadraoSubConta{
    "TVornDMPlanoPadraoSubConta", DeclaracaoDMPlanoPadraoSubConta()};

} // namespace vorn
