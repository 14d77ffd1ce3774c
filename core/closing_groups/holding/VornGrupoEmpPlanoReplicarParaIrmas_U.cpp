/*
 * Copies the current row's group account to the other editable rows with the same classification
 * string. A synthetic row or an empty dataset is refused with an exception, and a declined
 * confirmation returns before rows or messages change. The outcome goes to the message list as a
 * count, or as a warning when no sister was found.
 */
#include "core/closing_groups/holding/VornGrupoEmpPlanoReplicarParaIrmas_U.h"

#include "framework/accounting/PlanoConsolidado.h"
#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/Dialogo.h"

#include <fmt/format.h>

namespace vorn {

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoReplicarParaIrmas::Executar(fw::TnClientDataSet& dataSet) {
    FQtdReplicadas = 0;
    if (dataSet.IsEmpty() || dataSet.FieldByName("TipoConta").AsInteger() == 1)
        throw fw::ENError(kMsgReplicarSoAnalitica);
    if (fw::nMessageDlg(kMsgReplicarPergunta, fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, idPergunta_) != 0)
        return *this;
    if (dataSet.EmEdicao()) dataSet.Post();
    // Taken as copies, since the walk below moves the cursor off the source row.
    const auto FContaCtb = dataSet.FieldByName("ContaCtb").Value();
    const auto FClassif = dataSet.FieldByName("Classif").AsString();
    const auto FContaGrupoEmp = dataSet.FieldByName("GrupoEmpCodigoConta").Value();
    {
        const fw::PosicaoPreservada posicao(dataSet);
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
            // Accounts whose relation belongs to the standard chart are left as they are.
            if (dataSet.FieldByName("ContaCtb").Value() == FContaCtb ||
                dataSet.FieldByName("Classif").AsString() != FClassif ||
                fw::RelacaoPlanoGrupoNaoEditavel(dataSet))
                continue;
            dataSet.Edit();
            fw::GravarAutomatico(dataSet.FieldByName("GrupoEmpCodigoConta"), FContaGrupoEmp);
            // Must follow the write of the account, which TipoAlteracaoDaLinha reads back: a
            // sister with nothing stored that gets account 25 is marked 1 (insert).
            fw::GravarAutomatico(dataSet.FieldByName("TipoAlteracao"),
                                 fw::Variant(static_cast<int>(TipoAlteracaoDaLinha(dataSet))));
            dataSet.Post();
            ++FQtdReplicadas;
        }
    }
    mensagens_.Limpar();
    if (FQtdReplicadas != 0)
        mensagens_.AddInformacao(
            fmt::format("A configuração foi replicada para {} conta(s) do plano!", FQtdReplicadas));
    else
        mensagens_.AddAviso(kMsgReplicarNenhuma);
    return *this;
}

} // namespace vorn
