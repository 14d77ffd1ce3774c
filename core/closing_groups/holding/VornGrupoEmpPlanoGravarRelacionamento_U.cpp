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

// Saved: what the rows show is now what is stored. The rows are laid out again in one bulk append, in the
// same order and with the cursor on the same account; posting them one by one moved each row out of and back
// into the grid's view.
void MarcarLinhasGravadas(fw::TnClientDataSet& dataSet) {
    const auto posicoes = PosicoesRelacao(dataSet);
    const auto pos = [&](const char* nome) { return posicoes.at(nome); };
    const auto contaGrupo = pos("GrupoEmpCodigoConta"), original = pos("GrupoEmpCodigoContaOriginal"),
               tipoAlteracao = pos("TipoAlteracao"), estilo = pos("ControlaStyle"),
               tipoConta = pos("TipoConta"), podeAlterar = pos("PodeAlterar");
    const auto conta = [](const fw::Variant& v) { return v.IsNull() ? std::int64_t{0} : v.AsInt64(); };
    const auto atual = dataSet.IsEmpty() ? fw::Variant() : dataSet.FieldByName("ContaCtb").Value();
    std::vector<std::vector<fw::Variant>> linhas;
    {
        auto clone = fw::TnClientDataSet::CloneCDS(dataSet);
        std::vector<fw::TnField*> campos;
        for (auto& campo : clone->Fields())
            if (!campo.Calculado()) campos.push_back(&campo);
        linhas.reserve(static_cast<std::size_t>(clone->RecordCount()));
        for (clone->First(); !clone->Eof(); clone->Next()) {
            auto& linha = linhas.emplace_back();
            linha.reserve(campos.size());
            for (const auto* campo : campos)
                linha.push_back(campo->Value());
            if (TipoAlteracaoRelacao(conta(linha[contaGrupo]), conta(linha[original])) ==
                TTipoAlteracaoRelacao::Nenhuma)
                continue;
            linha[original] = linha[contaGrupo];
            linha[tipoAlteracao] = fw::Variant(0);
            linha[estilo] =
                fw::Variant(EstiloRelacao(linha[tipoConta].IsNull() ? 2 : linha[tipoConta].AsInt(),
                                          linha[podeAlterar].IsNull() ? 1 : linha[podeAlterar].AsInt()));
        }
    }
    dataSet.DisableControls();
    try {
        dataSet.LimparCDS();
        dataSet.AcrescentarLinhas(
            linhas.size(), [&](std::size_t i, std::vector<fw::Variant>& v) { v = std::move(linhas[i]); });
        dataSet.MergeChangeLog();
        dataSet.First();
        if (!atual.IsNull()) dataSet.Locate("ContaCtb", {atual});
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

} // namespace

IRelacionarPlanoOperacoes& TnGrupoEmpPlanoGravarRelacionamento::Executar(fw::TnClientDataSet& dataSet) {
    mensagens_.Limpar();
    gravou_ = false;
    if (dataSet.EmEdicao()) dataSet.Post();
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
    MarcarLinhasGravadas(dataSet);
    gravou_ = true;
    mensagens_.AddConfirmacao(kMsgRelacionamentoSalvo);
    return *this;
}

} // namespace vorn
