/*
 * Guards the table that gives each person of a group a client and a supplier account. Saving runs
 * through ValidarDado, which asks or refuses according to the row's state and then compares both
 * accounts with the group's intervals. Deleting runs through a BeforeDelete handler that looks for
 * the accounts in the company charts. Both paths share MensagemCancela, which returns to continue
 * and throws to stop.
 */
#include "core/standard_chart/VornDMGruPessoaContaCtb_U.h"

#include "core/standard_chart/VornDMGruPessoa_U.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Modos.h"
#include "framework/session/Sessao.h"

namespace vorn {

namespace {

// Client and supplier accounts share this shape, a required number of up to ten digits, which is
// why the checks read them as 64-bit values.
fw::CampoTela CampoContaGruPessoa(std::string nome, std::string caption, std::string hint) {
    return fw::CampoDefinido(std::move(nome), {.caption = std::move(caption),
                                               .hint = std::move(hint),
                                               .tipo = fw::TipoCampo::Largeint,
                                               .tamanho = 10,
                                               .required = true});
}

} // namespace

// The key allows one pair of accounts per person in a group; the same accounts may still appear
// under several persons.
const fw::DeclaracaoTela kDeclGruPessoaContaCtb{
    .tabela = "GRUPESSOACONTACTB",
    .chave = "CODIGOGRUPESSOA;CODIGOPESSOA",
    .campos = {{.nome = "CODIGOGRUPESSOA", .required = true},
               {.nome = "CODIGOPESSOA", .required = true},
               CampoContaGruPessoa("CONTACTBCLI", "Conta Cliente", "Informe o número para conta cliente"),
               CampoContaGruPessoa("CONTACTBFOR", "Conta Fornecedor",
                                   "Informe o número para conta fornecedor")},
    // The company tables own it.
    .tabelaPropria = false,
    .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
               .caption = "Grupo de Clientes/Fornecedores - Contas Contábeis",
               .ordem = 70}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCGruPessoaContaCtb",
                                 .menus = {fw::EntradaConsulta(
                                     {.categoria = "01 Cadastros\\01 Plano de Contas Padrão\\00 Consultas",
                                      .caption = "Grupo de Clientes/Fornecedores - Contas Contábeis",
                                      .ordem = 51})},
                                 .indices = {{.nome = "Cliente/Fornecedor", .campos = "CodigoPessoa"}}},
};

bool TVornDMGruPessoaContaCtb::Interativo() const {
    return !Automatico() && !EhImportacao();
}

void TVornDMGruPessoaContaCtb::DepoisConfigurar() {
    TnDMClientDataSet::DepoisConfigurar();
    auto& cds = CDS();
    // Takes out the handler in place so the new one can call it first. An exception from either
    // stops the deletion before the row is gone.
    auto anterior = cds.SetEvento(fw::Evento::BeforeDelete, nullptr);
    cds.SetEvento(fw::Evento::BeforeDelete, [this, anterior = std::move(anterior)](fw::TnClientDataSet& d) {
        if (anterior) anterior(d);
        AntesDeExcluir();
    });
}

void TVornDMGruPessoaContaCtb::MensagemCancela() {
    // The answer is the index of the button: 0 is "Sim", anything else counts as a refusal.
    const int resposta = fw::nMessageDlg(std::string(msgGrupoPessoa::VornDMGruPessoaContaCtbUtilizada),
                                         fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                                         "TVornDMGruPessoaContaCtb.MensagemCancela");
    if (resposta == 0) return;
    // Over HTTP the refusal travels as a cancelled operation; elsewhere EAbort ends the action.
    // Callers must let both pass, because a normal return means "continue".
    if (fw::EhHttp()) throw fw::EnOperacaoCancelada();
    throw fw::EAbort();
}

void TVornDMGruPessoaContaCtb::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const auto estado = CDS().State();
    // Every interactive edit is asked about, without the PLANOESPEC lookup that a deletion makes.
    // Unattended edits and imports go straight to the interval check.
    if (estado == fw::EstadoDataSet::Edit && Interativo()) MensagemCancela();
    // Only imports skip this gate. An unattended insert still has to pass the system option.
    if (estado == fw::EstadoDataSet::Insert && !EhImportacao()) ConfirmarInclusaoManual();
    ValidarIntervalosDoGrupo();
}

// Codes are typed by hand only to match the older edition.
void TVornDMGruPessoaContaCtb::ConfirmarInclusaoManual() {
    // The same option decides in ReservaAutomaticaContasPessoa whether a new group hands out the
    // codes itself. "1" means typed codes; a missing or different value refuses the insert here.
    const auto opcao =
        GetSessao().SQL().PegarValorCampo("OPCAOSISTEMA", "USAINTEGRACAODOSWIN", "CHAVE = '1'");
    if (opcao.IsNull() || opcao.AsString() != "1")
        throw fw::EnField("CODIGOGRUPESSOA",
                          "Não é possível incluir registros neste cadastro! Pois os controles "
                          "das contas contábeis são automáticos.");
    const int resposta = fw::nMessageDlg(
        "Você está utilizando a integração com o Morvane DOS. Certifique-se que as contas contábeis de "
        "cliente e "
        "fornecedor são as mesmas do Morvane DOS. Afim de evitar problemas de integração com o Fiscal.",
        fw::TipoDialogo::Confirmacao, {"Continuar", "Corrigir"}, "TVornDMGruPessoaContaCtb.IntegracaoDOS");
    // Index 0 is "Continuar"; any other answer drops the insert with a message.
    if (resposta != 0) throw fw::ENError("Inclusão cancelada!");
}

void TVornDMGruPessoaContaCtb::ValidarIntervalosDoGrupo() {
    auto& cds = CDS();
    const auto grupo = GetSessao().SQL().PegarValoresCampo(
        "GRUPESSOA", "INTCONTACLIINI, INTCONTACLIFIM, INTCONTAFORINI, INTCONTAFORFIM",
        "CODIGOGRUPESSOA = :pGrupo", {cds.FieldByName("CODIGOGRUPESSOA").Value()});
    // Without the group's four interval ends there is nothing to compare, and the row passes this
    // check.
    if (grupo.size() != 4) return;
    const auto conferir = [&](const char* campo, const fw::Variant& ini, const fw::Variant& fim) {
        const auto& conta = cds.FieldByName(campo);
        // An open end or an empty account is not judged here. Otherwise both ends are allowed:
        // with 100000 to 499999, account 499999 passes and 500000 is refused.
        if (ini.IsNull() || fim.IsNull() || conta.IsNull()) return;
        if (conta.AsInt64() < ini.AsInt64() || conta.AsInt64() > fim.AsInt64())
            throw fw::ENError("Esse novo valor está fora do intervalo definido na tabela GRUPESSOA !");
    };
    // The positions follow the select list above: client start and end, then supplier start and
    // end. Reordering the columns would swap the limits without any error.
    conferir("CONTACTBCLI", grupo[0], grupo[1]);
    conferir("CONTACTBFOR", grupo[2], grupo[3]);
}

void TVornDMGruPessoaContaCtb::AntesDeExcluir() {
    auto& cds = CDS();
    // The search has no company filter, so one match in any company's chart is enough. Either of
    // the two accounts counts.
    const bool emUso = GetSessao().SQL().PegarTemRegistro(
        "PLANOESPEC", "CONTACTB", "CONTACTB = :pCliente OR CONTACTB = :pFornecedor",
        {cds.FieldByName("CONTACTBCLI").Value(), cds.FieldByName("CONTACTBFOR").Value()});
    if (emUso) MensagemCancela();
}

// Must stay below kDeclGruPessoaContaCtb: static objects of one source file are built from top to
// bottom, and this one reads the declaration.
static const fw::RegistrarCadastro<TVornDMGruPessoaContaCtb> regDMGruPessoaContaCtb{
    "TVornDMGruPessoaContaCtb", kDeclGruPessoaContaCtb};

} // namespace vorn
