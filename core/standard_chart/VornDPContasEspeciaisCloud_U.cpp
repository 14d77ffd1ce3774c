/*
 * Turns the chosen kind of account and its group or document into one InserirContaEspecial call on
 * a TVornDMPlanoEspec module, then reports the account that comes back. The choice decides which
 * panel item is read, and the same item carries the error when the call is refused. The
 * declaration, ItemDaEscolha and the range test share the codes 1 to 3 and have to change
 * together.
 */
#include "core/standard_chart/VornDPContasEspeciaisCloud_U.h"

#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace vorn {

namespace {

const fw::DeclaracaoProcesso kDeclDPContasEspeciaisCloud{
    .caption = "Atividades por Conta Contábil",
    .itens = {{.alias = "pContasEspeciais",
               .caption = "Selecione a conta",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .listaValores = "Conta Grupo=1;Conta Fornecedor=2;Conta Cliente=3"},
              {.alias = "pNumCPF",
               .caption = "Informe o CNPJ/CPF",
               .tipo = fw::TipoItemParam::Texto,
               .regras = {.visivel = "IGUAL ( PCONTASESPECIAIS , 3 )"}},
              {.alias = "pNumCNPJ",
               .caption = "Informe o CNPJ/CPF",
               .tipo = fw::TipoItemParam::Texto,
               .regras = {.visivel = "IGUAL ( PCONTASESPECIAIS , 2 )"}},
              {.alias = "pOpcoesGrupo",
               .caption = "Grupos disponíveis",
               .tipo = fw::TipoItemParam::Combo,
               .padrao = "1",
               .regras = {.visivel = "IGUAL ( PCONTASESPECIAIS , 1 )"},
               .listaValores =
                   "Grupo 1=1;Grupo 2=2;Grupo 3=3;Grupo 4=4;Grupo 5=5;Grupo 6=6;Grupo 7=7;Grupo 8=8;"
                   "Grupo 9=9"}},
    .menus = {{.categoria = "01 Cadastros\\02 Plano de Contas Específico",
               .caption = "Contas Especiais",
               .ordem = 200,
               .controlaDireito = false,
               .criarMenu = false}},
};

constexpr int kContaGrupo = 1;
constexpr int kContaCliente = 3;

// The item the user filled for the chosen account: where a refusal is shown.
const char* ItemDaEscolha(int escolha) {
    // Must mirror the visivel rules above: 1 shows pOpcoesGrupo, 2 pNumCNPJ and 3 pNumCPF. Another
    // code would fall through to pNumCNPJ, so the range has to be tested before this is called.
    if (escolha == kContaGrupo) return "pOpcoesGrupo";
    return escolha == kContaCliente ? "pNumCPF" : "pNumCNPJ";
}

} // namespace

TVornDPContasEspeciaisCloud::TVornDPContasEspeciaisCloud(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPContasEspeciaisCloud) {}

void TVornDPContasEspeciaisCloud::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    const int escolha = Param("pContasEspeciais").GetAsInteger();
    if (escolha < 1 || escolha > 3)
        throw fw::EnParam("pContasEspeciais",
                          "Selecione a conta: Conta Grupo, Conta Fornecedor ou Conta Cliente");
    const char* item = ItemDaEscolha(escolha);
    // All three keys are sent whatever the choice, with a neutral value for the one that does not
    // apply. Choice 1 with group 4 gives Grupo 4 and an empty Documento; choice 3 gives Grupo 0
    // and the text of pNumCPF.
    const nlohmann::json argumentos{{"Tipo", escolha},
                                    {"Grupo", escolha == kContaGrupo ? Param(item).GetAsInteger() : 0},
                                    {"Documento", escolha == kContaGrupo ? "" : Param(item).GetAsString()}};
    auto plano = GetSessao().Servico<fw::Instancias>().CriarDMNovo("TVornDMPlanoEspec", this);
    nlohmann::json inserida;
    // The first two kinds leave unchanged: a company access refusal does not concern the typed
    // value, and an EnParam already names its item. They must stay ahead of the ENError handler,
    // which ties the remaining errors to the item the user filled.
    try {
        inserida = plano->ChamarMetodo("InserirContaEspecial", argumentos);
    } catch (const fw::ESemAcessoEmpresa&) {
        throw;
    } catch (const fw::EnParam&) {
        throw;
    } catch (const fw::ENError& e) {
        throw fw::EnParam(item, e.what());
    }
    Msg(fw::TipoMensagem::Sucesso,
        fmt::format("Conta {} incluída: {} - {}", inserida["CONTACTB"].get<std::int64_t>(),
                    inserida["CLASSIFCONTA"].get<std::string>(), inserida["DESCRCONTA"].get<std::string>()));
}

// Objects of one source file are initialised in order of definition, so the declaration must stay
// above this registration, which reads it.
static const fw::RegistrarClasse<TVornDPContasEspeciaisCloud> regDPContasEspeciaisCloud{
    "TVornDPContasEspeciaisCloud", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPContasEspeciaisCloud, "TVornDPContasEspeciaisCloud")};

} // namespace vorn
