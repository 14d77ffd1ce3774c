/*
 * Declares the account-definition screens and checks their rows, with one implementation for both
 * kinds of chart. DeclaracaoDefinicao builds the fields, while PlanoDaDefinicao tells the data
 * module which chart column, account table and texts to use. A change of role updates the caption
 * of the debit history, and ValidarDado checks a row against the chart and the other definitions.
 * The three role predicates drive these steps, so a new role has to be placed in each of them and,
 * if users may pick it, in the list.
 */
#include "core/standard_chart/VornDMDefPlano_U.h"

#include "framework/data/Dicionario.h"
#include "framework/dm/TnActionList.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

namespace {

// The same roles as DefinicaoUsaHistoricos, written in the field-rule language. Change both
// together, or the screen and ValidarDado will disagree about who keeps histories.
constexpr const char* kRegraHistoricos = "IGUAL ( TIPOCONTA , 1 , 2 , 3 )";
constexpr const char* kCaptionDebito = "Histórico para Débito";

// Starts from the dictionary's history field and replaces caption, hint and rules. One expression
// both enables and requires the field, and its negation clears it: role 2 demands a history, role
// 4 empties it.
fw::CampoTela CampoHistorico(std::string nome, std::string caption, std::string hint) {
    fw::TnFieldDefinicao def = fw::GetDefinicao("CODIGOHISTCTBATIVO");
    def.caption = std::move(caption);
    def.hint = std::move(hint);
    def.regras = {.habilitado = kRegraHistoricos,
                  .requerido = kRegraHistoricos,
                  .limpar = std::string("NOT ( ") + kRegraHistoricos + " )"};
    return fw::CampoDefinido(std::move(nome), std::move(def));
}

} // namespace

bool DefinicaoUsaHistoricos(int tipo) {
    return tipo >= 1 && tipo <= 3;
}

// Roles 1 to 3 come in through DefinicaoUsaHistoricos, so widening that range also widens this
// one. Roles 4 to 7 and 25 to 28 give false.
bool DefinicaoExigeAnalitica(int tipo) {
    return DefinicaoUsaHistoricos(tipo) || (tipo >= 10 && tipo <= 24) || tipo == 29;
}

// Role 3 is left out although it carries histories: several accounts of a chart may hold it.
bool DefinicaoUnicaNoPlano(int tipo) {
    return tipo == 1 || tipo == 2 || tipo == 4 || tipo == 5 || tipo == 6;
}

// Wraps the list in a field definition just to reuse its parser. "6" gives "Despesas
// Operacionais"; "10" is not in the list and gives an empty text.
std::string ProcurarDescrItem(std::string_view tipo) {
    const fw::TnFieldDefinicao lista{.listaValores = std::string(kListaTiposDefinicao)};
    for (const auto& [caption, valor] : lista.Valores())
        if (fw::DobrarNome(valor) == fw::DobrarNome(tipo)) return caption;
    return {};
}

fw::DeclaracaoTela DeclaracaoDefinicao(std::string tabela, std::string colunaPlano,
                                       std::string dicionarioConta, fw::EntradaMenu menu,
                                       fw::ConsultaTela consulta, std::string selecao) {
    auto historico = [](std::string nome, std::string caption, std::string hint) {
        auto campo = CampoHistorico(std::move(nome), std::move(caption), std::move(hint));
        campo.naConsulta = false;
        return campo;
    };
    // The key has three parts, such as CODIGOEMPRESA;CONTACTB;TIPOCONTA, so one account may hold
    // several roles, each in its own row. colunaPlano is copied, not moved, because the key and
    // the first field both need it.
    return {
        .tabela = std::move(tabela),
        .chave = colunaPlano + ";CONTACTB;TIPOCONTA",
        .campos = {{.nome = colunaPlano},
                   {.nome = "CONTACTB", .dicionario = std::move(dicionarioConta), .required = true},
                   {.nome = "TIPOCONTA",
                    .definicao = fw::TnFieldDefinicao{.caption = "Tipo Conta",
                                                      .hint = "Tipo da conta contábil",
                                                      .tipo = fw::TipoCampo::Smallint,
                                                      .tamanho = 2,
                                                      .required = true,
                                                      .listaValores = std::string(kListaTiposDefinicao)}},
                   historico("CODIGOHISTCTBDEB", kCaptionDebito,
                             "Informe o código do histórico que será utilizado na concialição dos "
                             "lançamentos à débito"),
                   historico("CODIGOHISTCTBCRED", "Histórico para Crédito",
                             "Informe o código do histórico que será utilizado na concialição dos "
                             "lançamentos à crédito")},
        .verificaSelecao = std::move(selecao),
        .menus = {std::move(menu)},
        .consulta = std::move(consulta),
    };
}

// plano_ owns its names but only views its message texts, so those must outlive the module, as the
// constants in the header do.
TVornDMDefPlano::TVornDMDefPlano(fw::Sessao& s, const fw::DeclaracaoTela& declaracao, PlanoDaDefinicao plano)
    : TnDMClientDataSet(s, declaracao), plano_(std::move(plano)) {}

// The equity-change roles are not offered on the screen but come with copied rows: the role field takes
// them besides its list.
void TVornDMDefPlano::ConfigurarCampo(fw::TnField& campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    if (fw::DobrarNome(campo.Nome()) != "tipoconta") return;
    // Setting an empty handler hands back the one in place, which the new handler keeps and calls
    // for ordinary roles.
    auto validar = campo.SetOnValidate(nullptr);
    campo.SetOnValidate([validar = std::move(validar)](fw::TnField& f) {
        // True for roles 10 to 24 and 29. Role 2 needs an analytic account too but is in the list,
        // so it goes to the earlier handler, as do 25 and an empty role.
        const bool foraDaLista =
            !f.IsNull() && DefinicaoExigeAnalitica(f.AsInteger()) && !DefinicaoUsaHistoricos(f.AsInteger());
        if (!foraDaLista) {
            if (validar) validar(f);
            return;
        }
        // The earlier handler is skipped for these roles, so the ban on changing a key has to be
        // applied here: turning a saved role 4 into 10 is refused, while inserting 10 passes.
        if (f.DataSet().State() == fw::EstadoDataSet::Edit && !f.OldValue().IsNull() &&
            !(f.Value() == f.OldValue()))
            throw fw::EnField(f.Nome(), "Não é permitido alterar a chave");
    });
}

void TVornDMDefPlano::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& tipo = CDS().FieldByName("TIPOCONTA");
    auto anterior = tipo.SetOnChange(nullptr);
    tipo.SetOnChange([this, anterior = std::move(anterior)](fw::TnField& f) {
        // The handler already in place still runs, and runs first; replacing it outright would
        // lose its work.
        if (anterior) anterior(f);
        AjustarCaptionHistorico();
    });
    auto& acao = Acoes().AddAction("actVerificarProblemas", "Verificar Problemas",
                                   [this](fw::TnAction&) { VerificarProblemas(); });
    acao.SetHint("Verificar problemas para definição da conta");
    acao.SetImageIndex(90);
    acao.SetAtalho("F6");
    acao.SetControlaDireito(false);
}

std::string TVornDMDefPlano::CaptionHistoricoDebito(int /*tipo*/) const {
    return kCaptionDebito;
}

void TVornDMDefPlano::AjustarCaptionHistorico() {
    auto& historico = CDS().FieldByName("CODIGOHISTCTBDEB");
    const auto caption = CaptionHistoricoDebito(CDS().FieldByName("TIPOCONTA").AsInteger());
    // Every role change passes here, so the label is set only when it differs. Leaving a role with
    // a caption of its own brings the common caption back.
    if (historico.DisplayLabel() != caption) historico.SetDisplayLabel(caption);
}

// Gives 1 for a synthetic and 2 for an analytic account, or nothing when no type is found. Names
// come from plano_, values go as parameters.
std::optional<int> TVornDMDefPlano::TipoDaContaNoPlano(std::int64_t conta) {
    const auto tipo = GetSessao().SQL().PegarValorCampo(
        plano_.tabelaContas, "TIPOCONTA", plano_.colunaPlano + " = :pPlano AND CONTACTB = :pConta",
        {CDS().FieldByName(plano_.colunaPlano).Value(), fw::Variant(conta)});
    if (tipo.IsNull()) return std::nullopt;
    return tipo.AsInt();
}

std::string TVornDMDefPlano::TextoDoTipo(int tipo) const {
    // Unattended use shows no editor: the number says it.
    if (Automatico() || EhImportacao()) return std::to_string(tipo);
    return ProcurarDescrItem(std::to_string(tipo));
}

void TVornDMDefPlano::ValidarContaNoPlano(std::int64_t /*conta*/) {}

void TVornDMDefPlano::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    auto& cds = CDS();
    const auto& campoTipo = cds.FieldByName("TIPOCONTA");
    const auto& campoConta = cds.FieldByName("CONTACTB");
    // The checks below need both role and account. Both fields are declared as required, so a gap
    // is left to the base's validation.
    if (campoTipo.IsNull() || campoConta.IsNull()) return;
    const int tipo = campoTipo.AsInteger();
    const std::int64_t conta = campoConta.AsInt64();
    // Copied rows do not pass through the rules: the histories belong to the closing roles only.
    if (!DefinicaoUsaHistoricos(tipo)) {
        for (const char* campo : {"CODIGOHISTCTBDEB", "CODIGOHISTCTBCRED"})
            if (!cds.FieldByName(campo).IsNull()) cds.FieldByName(campo).Clear();
    }

    // Read after the histories are cleared and before any refusal, since the next three checks all
    // depend on it.
    const auto tipoConta = TipoDaContaNoPlano(conta);
    // An account the chart does not have is no definition, whatever the role asks of its type.
    if (!tipoConta)
        throw fw::EnField("CONTACTB",
                          fmt::format("{} não cadastrado(a): {}", campoConta.DisplayLabel(), conta));
    if (DefinicaoExigeAnalitica(tipo) && tipoConta != 2)
        throw fw::EnField("CONTACTB", std::string(plano_.msgContaTitulo));
    // Role 6 is the reverse of the analytic roles: it takes only a synthetic account. Role 4 is in
    // neither test and accepts both types.
    if (tipo == 6 && tipoConta != 1)
        throw fw::EnField("CONTACTB", std::string(msgDefinicao::VornSDefPlanoPadraoNaoContaAnalitica));
    ValidarContaNoPlano(conta);
    if (DefinicaoUnicaNoPlano(tipo)) {
        // The row's own account is excluded, so saving it again does not collide with itself. If
        // account 100 holds role 4, account 200 is refused that role in the same chart.
        const bool outra = GetSessao().SQL().PegarTemRegistro(
            Declaracao().tabela, "CONTACTB",
            plano_.colunaPlano + " = :pPlano AND TIPOCONTA = :pTipo AND CONTACTB <> :pConta",
            {cds.FieldByName(plano_.colunaPlano).Value(), fw::Variant(tipo), fw::Variant(conta)});
        if (outra)
            throw fw::EnField("TIPOCONTA",
                              fmt::format(fmt::runtime(plano_.msgTipoJaCadastrado), TextoDoTipo(tipo)));
    }
}

// The process is created by class name, and the reference cast throws std::bad_cast if that class
// takes no parameters. All parameters are set before Executar; the chart code goes to
// pCodigoPadrao or pCodigoEmpresa according to the kind of chart.
fw::PtrDM TVornDMDefPlano::VerificarProblemas() {
    auto dm = fw::CriarDMNovo("TVornDPDefPlanoVerifica", this);
    auto& processo = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    auto& cds = CDS();
    processo.Param("pTipoProcesso").SetValue(std::to_string(plano_.tipoProcesso));
    processo.Param(plano_.tipoProcesso == kDefinicaoPadrao ? "pCodigoPadrao" : "pCodigoEmpresa")
        .SetValue(cds.FieldByName(plano_.colunaPlano).AsString());
    processo.Param("pContaCtb").SetValue(cds.FieldByName("CONTACTB").AsString());
    processo.Param("pTipoConta").SetValue(cds.FieldByName("TIPOCONTA").AsString());
    processo.Executar();
    return dm;
}

} // namespace vorn
