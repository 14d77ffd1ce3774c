#pragma once
// The tables that hold a company's account codes, as data: which columns hold accounts, how the rows are
// keyed, their establishment column, how their rows are filtered for one company and what resolves a key
// collision when two old accounts meet under one new code. The chart swap converts them; whoever needs to
// know where a company's accounts are used (a chart utility, an audit) reads the same list.

#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// What a key collision in a descriptor's table does.
enum class ColisaoTrocaPlano {
    Nenhuma,                 // none expected: the conversion fails naming the table and the pair
    RegistrarInconsistencia, // listed; the whole swap is undone at its end
    JuntarImplSaldoCtb,      // opening balances merged by signed amount
    JuntarPlanoEspecPlanoRefer,
    JuntarSaldoSocietario, // debits and credits added
    MoverPatTabelaCtbLcto,
    ExcluirRegistrosContaAnterior,
};

// How a descriptor's rows of one company are found.
enum class FiltroTrocaPlano { Empresa, Escritorio };

struct TnDadoTP {
    std::string Tabela;
    std::vector<std::string> Campos;
    std::string CamposChavePrimaria;
    std::string CampoEstab;
    std::string CampoAutoInc;
    FiltroTrocaPlano Filtro = FiltroTrocaPlano::Empresa;
    ColisaoTrocaPlano OnKeyVialation = ColisaoTrocaPlano::Nenhuma;
};

// Every descriptor, in conversion order. The first five (stored balances) only tell which accounts have
// records; the conversion starts at kPrimeiroDescritorConversao (the journal entries).
const std::vector<TnDadoTP>& DescritoresTrocaPlano();
inline constexpr std::size_t kPrimeiroDescritorConversao = 5;

// The descriptor's table in upper case, as the schema registry names it.
std::string TabelaDescritor(const TnDadoTP& d);
// Whether the installation declares the table with every column the descriptor names (tables of sibling
// modules that are not installed take no part).
bool DescritorPresente(const TnDadoTP& d);
// The descriptor's key columns, upper case, trimmed.
std::vector<std::string> ChaveDescritor(const TnDadoTP& d);

// The condition that selects one company's rows of a descriptor's table, its columns qualified by `alias`
// (empty: unqualified), with the company or its office bound as :pFiltroTP in `valores`. A company without
// an office gives "0 = 1" for the office's tables.
using ParametrosTP = std::map<std::string, fw::Variant>;
struct FiltroDescritor {
    std::string condicao;
    ParametrosTP valores;
};
FiltroDescritor FiltroDoDescritor(fw::Conexao& con, const TnDadoTP& d, int codigoEmpresa,
                                  std::string_view alias = {});

// The tables (upper case) with a row of the company naming the account: the descriptors' account columns, in
// list order, then any column named CONTACTB... of the other declared tables of the company (which the
// conversion does not change). An account is deleted only when this is empty.
std::vector<std::string> TabelasQueUsamContaTP(fw::Conexao& con, int codigoEmpresa, std::int64_t conta);
// The same for the accounts a subquery gives (its values bound from `valores`): each account still named,
// with its tables in the same order.
std::map<std::int64_t, std::vector<std::string>> TabelasQueUsamContasTP(fw::Conexao& con, int codigoEmpresa,
                                                                        std::string_view contas,
                                                                        const ParametrosTP& valores = {});

// The other declared tables of a company (a CODIGOEMPRESA column), outside the descriptors, with their number
// columns named CONTACTB...: the accounts they hold stay as they are through a conversion.
struct TabelaContaTP {
    std::string tabela;
    std::vector<std::string> colunas;
};
std::vector<TabelaContaTP> TabelasContaForaDosDescritoresTP();
// The distinct accounts the company's rows of those tables hold, but for the tables in `exceto`.
std::set<std::int64_t> ContasUsadasForaDosDescritoresTP(fw::Conexao& con, int codigoEmpresa,
                                                        const std::set<std::string>& exceto = {});

// Statements of the swap bind their values by name (upper case): a statement takes the ones it names.
std::unique_ptr<fw::Comando> PrepararTP(fw::Conexao& con, std::string_view sql,
                                        const ParametrosTP& valores = {});
std::int64_t ExecutarTP(fw::Conexao& con, std::string_view sql, const ParametrosTP& valores = {});
std::unique_ptr<fw::RowSet> ConsultarTP(fw::Conexao& con, std::string_view sql,
                                        const ParametrosTP& valores = {});
ParametrosTP Juntar(ParametrosTP a, const ParametrosTP& b);

// The distinct accounts of each account column of each descriptor for one company (nulls never listed),
// read on first use and kept until Limpar: the accounts in use when the relation grid was loaded.
class SumariosTrocaPlano {
public:
    SumariosTrocaPlano(fw::Conexao& con, int codigoEmpresa);
    const std::set<std::int64_t>& PegarSumario(std::size_t indice, std::size_t coluna);
    // Whether any descriptor's column holds the account.
    bool TemRegistro(std::int64_t conta);
    void Limpar();
    int Consultas() const { return consultas_; }

private:
    fw::Conexao& con_;
    int empresa_;
    std::map<std::pair<std::size_t, std::size_t>, std::set<std::int64_t>> sumarios_;
    std::set<std::int64_t> usadas_;
    bool usadasLidas_ = false;
    int consultas_ = 0;
};

} // namespace vorn
