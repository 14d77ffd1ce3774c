#pragma once
// The relation of a standard or a company chart to a group chart, account by account: the chart-kind
// strategy (the chart's query and the change statements) and the operations on the in-memory relation
// dataset (load, save, suggest, audit, replicate to sister accounts).
//
// The relation dataset has one row per account of the chosen chart: ContaCtb, TipoConta (1 synthetic,
// 2 analytic), ClassifDescr, GrupoEmpCodigoPlano, GrupoEmpCodigoConta (the related group account; null or 0
// for none), Descricao, Classif, PodeAlterar, CampoChave, ControlaStyle (0 plain, 1 synthetic not editable,
// 2 synthetic editable, 3 analytic not editable, 4 flagged by the audit), GrupoEmpCodigoContaOriginal (the
// group account as stored) and TipoAlteracao (0 none, 1 insert, 2 update, 3 delete: a display hint; the
// save derives each row's kind from the stored and the current group account).

#include "framework/base/Variant.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fw {
class Conexao;
class TnClientDataSet;
} // namespace fw

namespace vorn {

enum class TOpcaoListar : int { ComRelacionamento = 1, SemRelacionamento = 2, Todas = 3 };

struct TRecParams {
    int CodigoEmpresa = 0;
    int CodigoPlanoGrupoEmp = 0;
    int CodigoPlanoPadrao = 0;
    TOpcaoListar OpcaoListar = TOpcaoListar::Todas;
    // Codes and ranges of the framework's interval syntax ("1;5..9"); empty for every account.
    std::string ContaContabil;

    void Limpar() { *this = TRecParams{}; }
};

enum class TTipoAlteracaoRelacao : int { Nenhuma = 0, Inserir = 1, Atualizar = 2, Excluir = 3 };

// The group account of the current row, current or as stored; null counts as 0.
std::int64_t ContaGrupoDaLinha(const fw::TnClientDataSet& ds);
std::int64_t ContaGrupoOriginalDaLinha(const fw::TnClientDataSet& ds);
// The pending change of the current row, from the stored and the current group account.
TTipoAlteracaoRelacao TipoAlteracaoDaLinha(const fw::TnClientDataSet& ds);
TTipoAlteracaoRelacao TipoAlteracaoRelacao(std::int64_t atual, std::int64_t original);
// The row's own style: 1 synthetic not editable, 2 synthetic editable, 3 analytic not editable, 0 analytic.
int EstiloRelacao(int tipoConta, int podeAlterar);
int EstiloRelacaoDaLinha(const fw::TnClientDataSet& ds);
// The audit's mark in ControlaStyle: an analytic account to relate, painted red.
inline constexpr int kEstiloAuditoria = 4;
// How the browser paints a row (the grid's style field SituacaoLinha): 1 a pending change of any kind, else
// the audit's mark, else 0.
int SituacaoRelacao(TTipoAlteracaoRelacao tipo, int estilo);

// A statement with its values bound by name.
struct ComandoRelacao {
    std::string sql;
    std::vector<fw::Variant> valores;
};

class IGrupoEmpresaRelacionarPlano {
public:
    virtual ~IGrupoEmpresaRelacionarPlano() = default;
    // The chart's accounts with their relation to :pCodigoPlanoGrupoEmp, in classification order; the
    // chart key and the account filter come from the parameters (the filter as a checked literal list).
    virtual ComandoRelacao GetSQLPlano() const = 0;
    // The save's statement of one kind (insert, update or delete), built once and prepared once; it binds
    // the values ValoresGravar gives for each row.
    virtual std::string GetSqlGravar(TTipoAlteracaoRelacao tipo) const = 0;
    // One row's values for the statement of its kind: the chart account, the group chart and the group
    // account of the row.
    virtual std::vector<fw::Variant> ValoresGravar(TTipoAlteracaoRelacao tipo, const fw::Variant& conta,
                                                   const fw::Variant& plano,
                                                   const fw::Variant& contaGrupo) const = 0;
};

class IRelacionarPlanoOperacoes {
public:
    virtual ~IRelacionarPlanoOperacoes() = default;
    // Runs the operation once on the relation dataset.
    virtual IRelacionarPlanoOperacoes& Executar(fw::TnClientDataSet& dataSet) = 0;
};

class IRelacionarPlanoOperacoesFactory {
public:
    virtual ~IRelacionarPlanoOperacoesFactory() = default;
    virtual std::unique_ptr<IRelacionarPlanoOperacoes> CarregarRelacionamento(int planoGrupoEmp) = 0;
    virtual std::unique_ptr<IRelacionarPlanoOperacoes> GravarRelacionamento(int planoGrupoEmp) = 0;
};

} // namespace vorn
