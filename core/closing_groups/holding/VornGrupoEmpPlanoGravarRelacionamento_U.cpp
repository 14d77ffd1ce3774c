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
namespace {

std::int64_t ContaRelacao(const fw::Variant& v) {
    return v.IsNull() ? std::int64_t{0} : v.AsInt64();
}

// Saved: what the rows show is now what is stored. The changed rows are marked in place, outside the change
// log, which the save has emptied; no field of the grid's order changes, so no row moves.
void MarcarLinhasGravadas(fw::TnClientDataSet& dataSet) {
    dataSet.MergeChangeLog();
    dataSet.DisableControls();
    const bool registrar = dataSet.LogChanges();
    dataSet.LogChanges(false);
    try {
        auto clone = fw::TnClientDataSet::CloneCDS(dataSet);
        auto& contaGrupo = clone->FieldByName("GrupoEmpCodigoConta");
        auto& original = clone->FieldByName("GrupoEmpCodigoContaOriginal");
        auto& tipoAlteracao = clone->FieldByName("TipoAlteracao");
        auto& estilo = clone->FieldByName("ControlaStyle");
        auto& situacao = clone->FieldByName("SituacaoLinha");
        const auto& tipoConta = clone->FieldByName("TipoConta");
        const auto& podeAlterar = clone->FieldByName("PodeAlterar");
        for (clone->First(); !clone->Eof(); clone->Next()) {
            const auto atual = contaGrupo.Value();
            if (TipoAlteracaoRelacao(ContaRelacao(atual), ContaRelacao(original.Value())) ==
                TTipoAlteracaoRelacao::Nenhuma)
                continue;
            clone->Edit();
            fw::GravarAutomatico(original, atual);
            fw::GravarAutomatico(tipoAlteracao, fw::Variant(0));
            const auto pode = podeAlterar.Value();
            fw::GravarAutomatico(
                estilo, fw::Variant(EstiloRelacao(tipoConta.AsInteger(), pode.IsNull() ? 1 : pode.AsInt())));
            fw::GravarAutomatico(situacao, fw::Variant(0));
            clone->Post();
        }
    } catch (...) {
        dataSet.LogChanges(registrar);
        dataSet.EnableControls();
        throw;
    }
    dataSet.LogChanges(registrar);
    dataSet.EnableControls();
}

} // namespace

std::vector<LinhaRelacaoAlterada> LinhasRelacaoAlteradas(fw::TnClientDataSet& dataSet) {
    if (dataSet.EmEdicao()) dataSet.Post();
    auto clone = fw::TnClientDataSet::CloneCDS(dataSet);
    const auto& conta = clone->FieldByName("ContaCtb");
    const auto& tipoConta = clone->FieldByName("TipoConta");
    const auto& plano = clone->FieldByName("GrupoEmpCodigoPlano");
    const auto& contaGrupo = clone->FieldByName("GrupoEmpCodigoConta");
    const auto& original = clone->FieldByName("GrupoEmpCodigoContaOriginal");
    std::vector<LinhaRelacaoAlterada> linhas;
    linhas.reserve(static_cast<std::size_t>(clone->RecordCount()));
    for (clone->First(); !clone->Eof(); clone->Next()) {
        const auto atual = ContaRelacao(contaGrupo.Value());
        const auto tipo = TipoAlteracaoRelacao(atual, ContaRelacao(original.Value()));
        if (tipo != TTipoAlteracaoRelacao::Nenhuma)
            linhas.push_back({tipo, tipoConta.AsInteger() == 2, conta.AsInt64(), atual, plano.Value()});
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
        // One prepared statement per kind, bound row by row.
        std::map<TTipoAlteracaoRelacao, std::unique_ptr<fw::Comando>> preparados;
        for (const auto& linha : linhas) {
            auto& preparado = preparados[linha.tipo];
            if (!preparado) preparado = con_.Preparar(FRelacionarPlano->GetSqlGravar(linha.tipo));
            preparado->BindTodos(FRelacionarPlano->ValoresGravar(linha.tipo, fw::Variant(linha.conta),
                                                                 linha.plano, fw::Variant(linha.contaGrupo)));
            preparado->Executar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        mensagens_.AddErro(std::string(kMsgRelacionamentoNaoSalvo) + e.what());
        return *this;
    }
    MarcarLinhasGravadas(dataSet);
    gravou_ = true;
    mensagens_.AddConfirmacao(kMsgRelacionamentoSalvo);
    return *this;
}

} // namespace vorn
