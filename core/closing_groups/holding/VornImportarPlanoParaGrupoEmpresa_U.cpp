/*
 * Copies a chart of accounts into an empty group chart with a single INSERT ... SELECT. Importar
 * wraps the work and turns its outcome into a message, while Executar makes the checks, the copy
 * and the screen refresh, in that order. The two derived classes differ in nothing but the tables,
 * key column and mask refusal they return from PegarOrigem.
 */
#include "core/closing_groups/holding/VornImportarPlanoParaGrupoEmpresa_U.h"

#include "framework/db/Conexao.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {

void TImportarPlanoParaGrupoEmpresaBase::Importar(int codigoPlanoGrupoEmpresa, int codigo) {
    // Leaves before the try, so a source code of 0 adds no message at all, not even the success
    // one.
    if (codigo == 0) return;
    try {
        Executar(codigoPlanoGrupoEmpresa, codigo);
        // Stands inside the try and after Executar, so a refused mask or a failed insert skips it
        // and adds the error message instead.
        mensagens_.AddInformacao(kMsgImportarPlanoGrupoSucesso);
    } catch (const std::exception& e) {
        mensagens_.AddErro(std::string(kMsgImportarPlanoGrupoFalha) + fw::TextoErroParaUsuario(e));
    }
}

void TImportarPlanoParaGrupoEmpresaBase::Executar(int planoGrupo, int codigo) {
    const auto origem = PegarOrigem();
    auto& sql = sessao_.SQL();
    const fw::Variant plano(planoGrupo);
    // Tested before the masks: a group chart that has accounts gets this refusal even when its
    // mask differs too.
    if (sql.PegarTemRegistro("PLANOGRUPOEMPRESACONTAS", "CODIGOPLANOGRUPOEMP",
                             "CODIGOPLANOGRUPOEMP = :pPlano", {plano}))
        throw fw::ENError(kMsgImportarPlanoGrupoComContas);
    // The column name is formatted into the text because an identifier cannot be bound; it comes
    // from the constants of PegarOrigem, and the code itself stays a parameter.
    const auto mascaraOrigem =
        sql.PegarValorCampo(origem.tabelaCfg, "MASCGRUPO1", fmt::format("{} = :pCodigo", origem.coluna),
                            {fw::Variant(codigo)})
            .AsString();
    const auto mascaraGrupo = sql.PegarValorCampo("PLANOGRUPOEMPRESACFG", "MASCCLASSIFPLANO",
                                                  "CODIGOPLANOGRUPOEMP = :pPlano", {plano})
                                  .AsString();
    // The masks are compared as plain text, so '9.9' against '9.99' is refused.
    if (mascaraOrigem != mascaraGrupo) throw fw::ENError(origem.msgMascara);
    auto& con = sessao_.GetConexao();
    {
        // One statement: the chart is copied whole or not at all.
        fw::Transacao transacao(con);
        // The cast gives the parameter an explicit type in the select list. The source's CONTACTB
        // becomes the group account's code unchanged.
        con.ExecuteDirect(
            fmt::format("INSERT INTO PLANOGRUPOEMPRESACONTAS (CODIGOPLANOGRUPOEMP, "
                        "CODIGOCONTAGRUPOEMP, CLASSIFCONTA, DESCRCONTA, TIPOCONTA) SELECT "
                        "CAST(:pPlano AS SMALLINT), CONTACTB, CLASSIFCONTA, DESCRCONTA, TIPOCONTA "
                        "FROM {} WHERE {} = :pCodigo ORDER BY CLASSIFCONTA",
                        origem.tabelaPlano, origem.coluna),
            {plano, fw::Variant(codigo)});
        // Confirmed before the refresh below, so the screens reload rows that are already
        // committed.
        transacao.Confirmar();
    }
    // Open account screens show the copied accounts and their checkers learn them.
    sessao_.Servico<fw::Instancias>().AtualizarDM("TVornDMPlanoGrupoEmpresaContas");
}

TImportarPlanoParaGrupoEmpresaBase::Origem TImportarPlanoPadraoParaGrupoEmpresa::PegarOrigem() const {
    return {.tabelaCfg = "CFGPLANOPADRAO",
            .tabelaPlano = "PLANOPADRAO",
            .coluna = "CODIGOPADRAO",
            .msgMascara = kMsgImportarPlanoGrupoMascaraPadrao};
}

TImportarPlanoParaGrupoEmpresaBase::Origem TImportarPlanoEspecificoParaGrupoEmpresa::PegarOrigem() const {
    return {.tabelaCfg = "CFGPLANOESPEC",
            .tabelaPlano = "PLANOESPEC",
            .coluna = "CODIGOEMPRESA",
            .msgMascara = kMsgImportarPlanoGrupoMascaraEspec};
}

} // namespace vorn
