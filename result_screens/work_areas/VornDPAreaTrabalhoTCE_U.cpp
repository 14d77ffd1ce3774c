/*
 * Describes and registers the court-of-accounts area, builds its menu by hand and switches its
 * help link off. The constructor passes the constants to the common base, and the registration
 * object at the bottom uses the same declaration, so title and menu entry are changed in one
 * place. The inherited menu is not called, so what the area offers is the list in CreateMenuItems.
 */
#include "result_screens/work_areas/VornDPAreaTrabalhoTCE_U.h"

#include "framework/dm/Registro.h"
#include "framework/dm/TnMenu.h"

namespace vorn {
namespace {

constexpr const char* kClasseAreaTCE = "TVornDPAreaTrabalhoTCE";

const fw::DeclaracaoProcesso kDeclAreaTCE =
    DeclaracaoAreaTrabalho("Tribunal de Contas (TCE)", "Tribunal de Contas (TCE) ", 70);

const DadosAreaTrabalho kDadosAreaTCE{
    .descricao = "Centralize e automatize a prestação de contas ao Tribunal de Contas em um único "
                 "ambiente. Realize o relacionamento entre planos contábeis, gere os arquivos "
                 "oficiais e faça a transmissão entre sistemas diretamente pelo sistema, sem "
                 "acessar portais externos.",
    .cor = kCorMenuAreaVorn};

} // namespace

TVornDPAreaTrabalhoTCE::TVornDPAreaTrabalhoTCE(fw::Sessao& s)
    : TVornDPAreaTrabalho(s, kDeclAreaTCE, kDadosAreaTCE) {}

void TVornDPAreaTrabalhoTCE::CreateMenuItems(fw::TnMenu& raiz) {
    // As in the bank area, the next entry is added from the node the previous call returned, so
    // moving a line also moves those after it.
    auto* no = &raiz.Add("Cadastros");
    no = &no->AddItem("Plano de Contas", "TVornDPWizardPlanoContasTCE");
    no = &no->Add("Consultas");
    no = &no->AddItem("Consulta Arquivos Contábeis e-Sfinge Online",
                      "TIsporDPConsultaSfingeOnlineDadosEnviadosAreaTrabalho");
    no = &no->Add("Arquivos");
    no = &no->AddItem("Gerar Arquivos Contábeis - SC", "TIsporDPGerarArquivosCtbAreaTrabalho");
    no = &no->AddItem("Gerar Arquivos Contábeis - RS", "TIsporDPGerarArquivosCtbRSAreaTrabalho");
    no = &no->AddItem("Gerar Arquivos Contábeis - PR", "TIsporDPGerarArquivosCtbPRAreaTrabalho");
    no->AddItem("Enviar Arquivos Contábeis e-Sfinge Web - SC",
                "TIsporDPEnviarArquivosCtbeSFingeAreaTrabalho");
}

std::string TVornDPAreaTrabalhoTCE::GetUrlAjuda() const {
    // An empty address stands for no link; the base is not asked, so a setting under this class
    // name has no effect here.
    return {};
}

static const fw::RegistrarClasse<TVornDPAreaTrabalhoTCE> regAreaTCE{
    kClasseAreaTCE, fw::kBaseAreaTrabalho, fw::AcoesDoProcesso(kDeclAreaTCE, kClasseAreaTCE)};

} // namespace vorn
