/*
 * Creates the standard loan accounting table of one company from a menu process. ExecutarProcesso
 * finds the company, has TabelaContabilPadraoEmprestimo create the table and keeps the new code
 * for CodigoTabela. A refusal of access to the company goes on to the caller, while other failures
 * end in a general message.
 */
#include "core/loans/VornDPCriarTabelaContabilPadrao_U.h"

#include "core/loans/TabelaContabilPadraoEmprestimo.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <string>

namespace vorn {
namespace {

constexpr const char* kClasseDPCriarTabelaContabilPadrao = "TVornDPCriarTabelaContabilPadrao";

const fw::DeclaracaoProcesso kDeclDPCriarTabelaContabilPadrao{
    .caption = "Criar Tabela Contábil Padrão",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA", .visivel = false}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "00 Áreas de Trabalho\\03 Empréstimos e Financiamentos",
               .caption = "Criar Tabela Contábil Padrão",
               .ordem = 1,
               .controlaDireito = false}},
};

} // namespace

TVornDPCriarTabelaContabilPadrao::TVornDPCriarTabelaContabilPadrao(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPCriarTabelaContabilPadrao) {}

void TVornDPCriarTabelaContabilPadrao::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    // Cleared before the work, so a run that fails does not leave the code of an earlier one.
    codigoTabela_ = 0;
    // The parameter is hidden from the user, so it is filled by calling code; when blank, the
    // session's selected company is used.
    auto texto = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    if (texto.empty()) {
        const auto selecao = GetSessao().Selecao().GetParam("CodigoEmpresa");
        texto = selecao.IsNull() ? std::string() : selecao.AsString();
    }
    const auto empresa = fw::InteiroOuZero(texto);
    try {
        codigoTabela_ = TabelaContabilPadraoEmprestimo::Criar(GetSessao(), empresa);
    } catch (const fw::ESemAcessoEmpresa&) {
        // This handler must stay before the general one, since handlers are tried in order and the
        // refusal would otherwise become the general message.
        throw;
    } catch (const std::exception&) {
        // The database's own text stays out of the message.
        Msg(fw::TipoMensagem::Erro, "Não foi possível criar a tabela contábil padrão!");
        // Criar threw before the assignment, so the code is still 0.
        return;
    }
    // One text serves the message list and the dialog; for code 12 it reads "Tabela Contábil 12
    // criada com Sucesso!".
    const auto aviso = "Tabela Contábil " + std::to_string(codigoTabela_) + " criada com Sucesso!";
    Msg(fw::TipoMensagem::Sucesso, aviso);
    fw::nMessageDlg(aviso, fw::TipoDialogo::Informacao, {"Ok"}, "EmprestimoTabelaPadraoCriada");
}

static const fw::RegistrarClasse<TVornDPCriarTabelaContabilPadrao> regDPCriarTabelaContabilPadrao{
    kClasseDPCriarTabelaContabilPadrao, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPCriarTabelaContabilPadrao, kClasseDPCriarTabelaContabilPadrao)};

} // namespace vorn
