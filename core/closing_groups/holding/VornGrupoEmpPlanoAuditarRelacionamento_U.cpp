/*
 * Audits the relations in one pass over the sorted rows, remembering the last synthetic account so
 * that the analytic rows after it can be compared with it. Styles are updated on the way; the
 * message and the cursor position follow once all rows are seen.
 */
#include "core/closing_groups/holding/VornGrupoEmpPlanoAuditarRelacionamento_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/messages/ControleMensagem.h"

#include <optional>
#include <string>

namespace vorn {

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoAuditarRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    FTemContasParaAuditar = false;
    std::string FUltimaClassifSintetica;
    std::optional<fw::Bookmark> primeira;
    const auto antes = dataSet.GetBookmark();
    dataSet.DisableControls();
    // Each synthetic account comes before the accounts below it.
    dataSet.SetIndexFieldNames("Classif;Descricao;TipoConta");
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        const int tipo = dataSet.FieldByName("TipoConta").AsInteger();
        if (tipo == 1) {
            // A synthetic account without a group account clears the memory, so an earlier related
            // one cannot cover the rows below.
            FUltimaClassifSintetica =
                ContaGrupoDaLinha(dataSet) != 0 ? dataSet.FieldByName("Classif").AsString() : "";
            continue;
        }
        if (tipo != 2) continue;
        // The row's own style, unless the audit flags it.
        int estilo = EstiloRelacaoDaLinha(dataSet);
        // With 1.1 related, account 1.1.01 strips to 1.1 and keeps its own style. With 1.1
        // unrelated, 1.1.01 is flagged unless it has a group account itself.
        if (fw::RetirarUltimoNivelClassificacao(dataSet.FieldByName("Classif").AsString()) !=
                FUltimaClassifSintetica &&
            ContaGrupoDaLinha(dataSet) == 0) {
            estilo = kEstiloAuditoria;
            if (!primeira) primeira = dataSet.GetBookmark();
            FTemContasParaAuditar = true;
        }
        // Rows already in the right style are not edited. ControlaStyle is not an index field, so
        // posting it does not move the row during the walk.
        if (dataSet.FieldByName("ControlaStyle").AsInteger() == estilo) continue;
        dataSet.Edit();
        fw::GravarAutomatico(dataSet.FieldByName("ControlaStyle"), fw::Variant(estilo));
        dataSet.Post();
    }
    mensagens_.Limpar();
    if (FTemContasParaAuditar)
        mensagens_.AddInformacao(kMsgAuditoriaContasDestacadas);
    else
        mensagens_.AddConfirmacao(kMsgAuditoriaTodasRelacionadas);
    // The cursor is placed before the controls are enabled again, so the grid does not follow the
    // walk.
    if (primeira)
        dataSet.GotoBookmark(*primeira);
    else if (antes.Valido())
        dataSet.GotoBookmark(antes);
    dataSet.EnableControls();
    return *this;
}

} // namespace vorn
