/*
 * Replaces the ERP code of one history relation inside a transaction. The parameters arrive as
 * text, filled by the caller except for the new code, which the user types. ValidarDado turns them
 * into the integer members and ExecutarProcesso reads only those members, so validation has to run
 * first. A failed change is logged in the message tree and rethrown; success is logged after the
 * commit.
 */
#include "core/integrations/VornDPAlterarCodigoErpCloud_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <charconv>

namespace vorn {
namespace {

// The current code appears twice: pCodigoHistoricoERPBase is hidden and feeds the update, while
// the visible one is disabled and is not read by the process. The aliases must match those the
// calling action passes.
const fw::DeclaracaoProcesso kDeclDPAlterarCodigoErpCloud{
    .caption = "Alterar Código Histórico ERP",
    .itens = {{.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Oculto},
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Oculto},
              {.alias = "pCodigoHistoricoERPBase", .tipo = fw::TipoItemParam::Oculto},
              {.alias = "pCodigoHistoricoERPBaseVisible",
               .caption = "Histórico no ERP Atual",
               .tipo = fw::TipoItemParam::Inteiro,
               .habilitado = false},
              {.alias = "pCodigoHistoricoERPNovo",
               .caption = "Novo Histórico no ERP",
               .tipo = fw::TipoItemParam::Inteiro}},
    .menus = {{.categoria = "01 Cadastros",
               .caption = "Alterar Código Histórico ERP",
               .ordem = 33,
               .controlaDireito = false}},
};

// 0 for a text that is not a whole number ("12a" too).
int InteiroAlterarCodigoErp(const std::string& texto) {
    const auto limpo = fw::Trim(texto);
    int valor = 0;
    // The parse must also reach the end of the text, or a valid prefix would be taken as the
    // number. Empty text gives 0, and so does 99999999999, which overflows an int.
    const auto [fim, erro] = std::from_chars(limpo.data(), limpo.data() + limpo.size(), valor);
    return erro == std::errc{} && fim == limpo.data() + limpo.size() ? valor : 0;
}

} // namespace

TVornDPAlterarCodigoErpCloud::TVornDPAlterarCodigoErpCloud(fw::Sessao& sessao)
    : TnDMPowerParam(sessao, kDeclDPAlterarCodigoErpCloud) {}

void TVornDPAlterarCodigoErpCloud::ValidarDado() {
    FCodigoEmpresa = InteiroAlterarCodigoErp(Param("pCodigoEmpresa").GetAsString());
    FCodigoEstab = InteiroAlterarCodigoErp(Param("pCodigoEstab").GetAsString());
    FCodigoHistoricoERPBase = InteiroAlterarCodigoErp(Param("pCodigoHistoricoERPBase").GetAsString());
    FCodigoHistoricoERPNovo = InteiroAlterarCodigoErp(Param("pCodigoHistoricoERPNovo").GetAsString());
    // Zero covers both a typed 0 and any text that could not be read. The error carries the
    // parameter's name, which ties it to the field the user has to correct.
    if (FCodigoHistoricoERPNovo == 0)
        throw fw::EnParam("pCodigoHistoricoERPNovo", "Código Histórico Informado inválido.");
    TnDMPowerParam::ValidarDado();
}

void TVornDPAlterarCodigoErpCloud::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    try {
        // Declared inside the try block, so it is destroyed before the handler below writes its
        // message, and a throw leaves without reaching Confirmar. The search that follows is
        // skipped when new and current codes are equal, since the relation would find itself.
        fw::Transacao transacao(con);
        // A code the establishment already relates is refused by name rather than by the table's key.
        if (FCodigoHistoricoERPNovo != FCodigoHistoricoERPBase &&
            con.ExecuteQuery("SELECT 1 FROM RELACHISTORICOCTB WHERE CODIGOEMPRESA = :pCodigoEmpresa AND "
                             "CODIGOESTAB = :pCodigoEstab AND CODIGOHISTORICOERP = :pNovo",
                             {fw::Variant(FCodigoEmpresa), fw::Variant(FCodigoEstab),
                              fw::Variant(FCodigoHistoricoERPNovo)})
                    ->RecordCount() > 0)
            throw fw::EnParam("pCodigoHistoricoERPNovo", "O histórico do ERP " +
                                                             std::to_string(FCodigoHistoricoERPNovo) +
                                                             " já está relacionado neste estabelecimento.");
        const auto alteradas =
            con.ExecuteDirect("UPDATE RELACHISTORICOCTB SET CODIGOHISTORICOERP = :pNovo WHERE CODIGOEMPRESA "
                              "= :pCodigoEmpresa AND "
                              "CODIGOESTAB = :pCodigoEstab AND CODIGOHISTORICOERP = :pBase",
                              {fw::Variant(FCodigoHistoricoERPNovo), fw::Variant(FCodigoEmpresa),
                               fw::Variant(FCodigoEstab), fw::Variant(FCodigoHistoricoERPBase)});
        // No row changed means the current code is no longer related there, for instance after
        // another user changed it. Without this test the process would report success for nothing
        // done.
        if (alteradas == 0)
            throw fw::ENError("Histórico do ERP " + std::to_string(FCodigoHistoricoERPBase) +
                              " não encontrado para a empresa " + std::to_string(FCodigoEmpresa) +
                              " e o estabelecimento " + std::to_string(FCodigoEstab) + ".");
        transacao.Confirmar();
    } catch (...) {
        // The message is added for the process log, and the rethrow keeps the original exception
        // with its precise reason for the caller.
        MsgTree(fw::TipoMensagem::Erro, "Alteração não foi realizada");
        throw;
    }
    // Stands after the try block, so it is reached only once the commit has returned without
    // error.
    MsgTree(fw::TipoMensagem::Aviso, "Alteração realizada com sucesso");
}

static const fw::RegistrarClasse<TVornDPAlterarCodigoErpCloud> regDPAlterarCodigoErpCloud{
    "TVornDPAlterarCodigoErpCloud", "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPAlterarCodigoErpCloud, "TVornDPAlterarCodigoErpCloud")};

} // namespace vorn
