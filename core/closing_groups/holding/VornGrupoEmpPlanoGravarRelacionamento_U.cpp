/*
 * Turns edits of the relation dataset into insert, update and delete statements run in one
 * transaction. LinhasRelacaoAlteradas compares the current with the stored group account of every
 * row and collects those that differ; Executar binds them to statements from the strategy object
 * and commits. MarcarLinhasGravadas runs only after the commit and makes the saved accounts the
 * new stored state. A statement that throws ends in an error message, with Gravou() false and the
 * rows not marked.
 */
#include "core/closing_groups/holding/VornGrupoEmpPlanoGravarRelacionamento_U.h"

#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/messages/ControleMensagem.h"

#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Null and 0 both mean no group account, so a row going from one to the other is not a change.
std::int64_t ContaRelacao(const fw::Variant& v) {
    return v.IsNull() ? std::int64_t{0} : v.AsInt64();
}

// Saved: what the rows show is now what is stored. The log of the user's edits empties, and the saved rows
// take their marks as stored values in one direct write, outside the edit cycle and the change log.
void MarcarLinhasGravadas(fw::TnClientDataSet& dataSet, const std::vector<LinhaRelacaoAlterada>& linhas) {
    dataSet.MergeChangeLog();
    const std::array<fw::TnField*, 4> campos = {
        &dataSet.FieldByName("GrupoEmpCodigoContaOriginal"), &dataSet.FieldByName("TipoAlteracao"),
        &dataSet.FieldByName("ControlaStyle"), &dataSet.FieldByName("SituacaoLinha")};
    const fw::Variant zero(0);
    dataSet.GravarNaBase(linhas.size(), campos, [&](std::size_t i, std::span<fw::Variant> valores) {
        const auto& linha = linhas[i];
        // An account of 0 goes in as null. A row whose stored account 10 was removed thus gets a
        // null original; both accounts then read as 0, and the next save skips it.
        valores[0] = linha.contaGrupo == 0 ? fw::Variant() : fw::Variant(linha.contaGrupo);
        valores[1] = zero;
        valores[2] = fw::Variant(linha.estiloGravada);
        valores[3] = zero;
        return linha.linha;
    });
}

} // namespace

std::vector<LinhaRelacaoAlterada> LinhasRelacaoAlteradas(fw::TnClientDataSet& dataSet) {
    // An open edit is posted first so that the clone includes it.
    if (dataSet.EmEdicao()) dataSet.Post();
    // Walking a clone leaves the cursor of the caller's dataset where it is.
    auto clone = fw::TnClientDataSet::CloneCDS(dataSet);
    const auto& conta = clone->FieldByName("ContaCtb");
    const auto& tipoConta = clone->FieldByName("TipoConta");
    const auto& contaGrupo = clone->FieldByName("GrupoEmpCodigoConta");
    const auto& original = clone->FieldByName("GrupoEmpCodigoContaOriginal");
    const auto& podeAlterar = clone->FieldByName("PodeAlterar");
    std::vector<LinhaRelacaoAlterada> linhas;
    linhas.reserve(static_cast<std::size_t>(clone->RecordCount()));
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto atual = ContaRelacao(contaGrupo.Value());
        const auto tipo = TipoAlteracaoRelacao(atual, ContaRelacao(original.Value()));
        if (tipo == TTipoAlteracaoRelacao::Nenhuma) continue;
        const int tipoDaConta = tipoConta.AsInteger();
        const auto pode = podeAlterar.Value();
        // The style comes from type and editability alone, so saving replaces an audit mark (4)
        // with the row's own style.
        linhas.push_back({tipo, tipoDaConta == 2, conta.AsInt64(), atual, clone->GetBookmark(),
                          EstiloRelacao(tipoDaConta, pode.IsNull() ? 1 : pode.AsInt())});
    }
    return linhas;
}

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoGravarRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    return Executar(dataSet, LinhasRelacaoAlteradas(dataSet));
}

IRelacionarPlanoOperacoes&
TnGrupoEmpPlanoGravarRelacionamento::Executar(fw::TnClientDataSet& dataSet,
                                              const std::vector<LinhaRelacaoAlterada>& linhas) {
    mensagens_.Limpar();
    gravou_ = false;
    if (dataSet.EmEdicao()) dataSet.Post();
    try {
        fw::Transacao transacao(con_);
        const fw::Variant plano(FPlanoGrupoEmp);
        // One prepared statement per kind, bound row by row.
        std::map<TTipoAlteracaoRelacao, std::unique_ptr<fw::Comando>> preparados;
        // Rows of one kind mostly follow each other: the last kind's statement is kept at hand.
        fw::Comando* preparado = nullptr;
        auto ultimoTipo = TTipoAlteracaoRelacao::Nenhuma;
        for (const auto& linha : linhas) {
            // Rows of the kinds insert, insert, update, insert go to the map three times but
            // prepare only two statements.
            if (!preparado || linha.tipo != ultimoTipo) {
                auto& doTipo = preparados[linha.tipo];
                if (!doTipo) doTipo = con_.Preparar(FRelacionarPlano->GetSqlGravar(linha.tipo));
                preparado = doTipo.get();
                ultimoTipo = linha.tipo;
            }
            preparado->BindTodos(FRelacionarPlano->ValoresGravar(linha.tipo, fw::Variant(linha.conta), plano,
                                                                 fw::Variant(linha.contaGrupo)));
            preparado->Executar();
        }
        // Reached only when every row's statement ran; an empty list gets here too and counts as
        // saved.
        transacao.Confirmar();
    } catch (const std::exception& e) {
        mensagens_.AddErro(std::string(kMsgRelacionamentoNaoSalvo) + e.what());
        return *this;
    }
    MarcarLinhasGravadas(dataSet, linhas);
    gravou_ = true;
    mensagens_.AddConfirmacao(kMsgRelacionamentoSalvo);
    return *this;
}

} // namespace vorn
