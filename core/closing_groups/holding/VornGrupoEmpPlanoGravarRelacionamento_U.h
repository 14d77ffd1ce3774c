#pragma once
// Saves the relation dataset: every row whose group account changed since the load becomes an insert, an
// update or a delete, all in one transaction of bound statements; the rows are marked saved only after the
// commit. A failed save writes nothing, says why in the message list and leaves the rows pending.

#include "core/closing_groups/holding/VornGrupoEmpresaRelacionarPlanoInterfaces_U.h"
#include "framework/data/TnClientDataSet.h"

#include <memory>
#include <vector>

namespace fw {
class TnControleMensagem;
}

namespace vorn {

// A row to write: its kind and the accounts its statement binds (the group chart is the one the save is
// made for, which every row of the grid was loaded for), whether its account is analytic (which the save's
// check reads), and the grid row with the style it takes once saved. Kept small: a save of many rows builds
// one per changed row.
struct LinhaRelacaoAlterada {
    TTipoAlteracaoRelacao tipo;
    bool analitica;
    std::int64_t conta, contaGrupo;
    fw::Bookmark linha;
    int estiloGravada;
};

// The rows whose group account changed since the load, in the grid's order. The save marks them by their
// bookmarks, so the rows it is given come from the dataset it saves.
std::vector<LinhaRelacaoAlterada> LinhasRelacaoAlteradas(fw::TnClientDataSet& dataSet);

class TnGrupoEmpPlanoGravarRelacionamento : public IRelacionarPlanoOperacoes {
public:
    TnGrupoEmpPlanoGravarRelacionamento(fw::Conexao& con, fw::TnControleMensagem& mensagens,
                                        std::shared_ptr<const IGrupoEmpresaRelacionarPlano> plano,
                                        int planoGrupoEmp)
        : con_(con), mensagens_(mensagens), FRelacionarPlano(std::move(plano)),
          FPlanoGrupoEmp(planoGrupoEmp) {}

    IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet) override;
    // The same with the changed rows a caller already read from the grid (LinhasRelacaoAlteradas).
    IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet,
                                        const std::vector<LinhaRelacaoAlterada>& linhas);
    // Whether the last run saved (or had nothing to save).
    bool Gravou() const { return gravou_; }

private:
    fw::Conexao& con_;
    fw::TnControleMensagem& mensagens_;
    std::shared_ptr<const IGrupoEmpresaRelacionarPlano> FRelacionarPlano;
    int FPlanoGrupoEmp;
    bool gravou_ = false;
};

inline constexpr const char* kMsgRelacionamentoSalvo = "As alterações foram salvas com sucesso!";
inline constexpr const char* kMsgRelacionamentoNaoSalvo = "Não foi possivel salvar as alterações: ";

} // namespace vorn
