#include "core/closing_groups/holding/VornGrupoEmpPlanoGravarRelacionamento_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/messages/ControleMensagem.h"

#include <map>
#include <string>
#include <vector>

namespace vorn {

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoGravarRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    mensagens_.Limpar();
    gravou_ = false;
    if (dataSet.EmEdicao()) dataSet.Post();
    std::vector<fw::Bookmark> linhas;
    std::vector<ComandoRelacao> comandos;
    {
        auto clone = fw::TnClientDataSet::CloneCDS(dataSet);
        for (clone->First(); !clone->Eof(); clone->Next()) {
            switch (TipoAlteracaoDaLinha(*clone)) {
            case TTipoAlteracaoRelacao::Nenhuma:
                continue;
            case TTipoAlteracaoRelacao::Inserir:
                comandos.push_back(FRelacionarPlano->GetSqlInsert(*clone));
                break;
            case TTipoAlteracaoRelacao::Atualizar:
                comandos.push_back(FRelacionarPlano->GetSqlUpdate(*clone));
                break;
            case TTipoAlteracaoRelacao::Excluir:
                comandos.push_back(FRelacionarPlano->GetSqlDelete(*clone));
                break;
            }
            linhas.push_back(clone->GetBookmark());
        }
    }
    try {
        fw::Transacao transacao(con_);
        // One prepared statement per kind, bound row by row.
        std::map<std::string, std::unique_ptr<fw::Comando>> preparados;
        for (const auto& c : comandos) {
            auto& preparado = preparados[c.sql];
            if (!preparado) preparado = con_.Preparar(c.sql);
            preparado->BindTodos(c.valores);
            preparado->Executar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        mensagens_.AddErro(std::string(kMsgRelacionamentoNaoSalvo) + e.what());
        return *this;
    }
    // Saved: what the rows show is now what is stored.
    dataSet.DisableControls();
    const auto atual = dataSet.GetBookmark();
    for (const auto& linha : linhas) {
        dataSet.GotoBookmark(linha);
        dataSet.Edit();
        fw::GravarAutomatico(dataSet.FieldByName("GrupoEmpCodigoContaOriginal"),
                             dataSet.FieldByName("GrupoEmpCodigoConta").Value());
        fw::GravarAutomatico(dataSet.FieldByName("TipoAlteracao"), fw::Variant(0));
        fw::GravarAutomatico(dataSet.FieldByName("ControlaStyle"),
                             fw::Variant(EstiloRelacaoDaLinha(dataSet)));
        dataSet.Post();
    }
    if (!dataSet.IsEmpty()) dataSet.GotoBookmark(atual);
    dataSet.EnableControls();
    gravou_ = true;
    mensagens_.AddConfirmacao(kMsgRelacionamentoSalvo);
    return *this;
}

} // namespace vorn
