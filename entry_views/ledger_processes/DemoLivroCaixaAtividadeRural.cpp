// The demonstration's rural activity cash book: Vale Verde Alimentos keeps a farm, registered as a rural
// producer's establishment with its property, whose month's milk and cattle sales and feed and fertiliser
// purchases are posted through the cash with their Q100 records. A company that already has Q100 records
// keeps them as they are.

#include "entries/journal/LancamentosDemo.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <optional>
#include <string>

namespace vorn::demo {
namespace {

constexpr int kEmpresaRural = 2;
constexpr int kEstabFazenda = 3;
constexpr int kImovelFazenda = 1;
// Q100 entry types: 1 rural revenue, 2 costs and investments.
constexpr int kReceitaRural = 1;
constexpr int kDespesaRural = 2;

// The first analytic account under a classification, if the company's chart has one.
std::optional<std::int64_t> ContaRural(fw::Conexao& con, const char* classif) {
    const auto rs = con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                                     "TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pClassif ORDER BY CLASSIFCONTA",
                                     {fw::Variant(kEmpresaRural), fw::Variant(std::string(classif) + ".%")});
    if (rs->RecordCount() == 0) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

void PreencherDemoLivroCaixaRural(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    if (fw::TnDMSQLDataSet(con).PegarTemRegistro("LCTOCTBQ100", "CODIGOEMPRESA", "CODIGOEMPRESA = :pEmpresa",
                                                 {fw::Variant(kEmpresaRural)}))
        return;
    const auto municipio =
        con.ExecuteQuery("SELECT CODIGOMUNIC, SIGLAESTADO FROM ESTAB WHERE CODIGOEMPRESA = "
                         ":pEmpresa ORDER BY CODIGOESTAB DESC",
                         {fw::Variant(kEmpresaRural)});
    const auto pessoa = con.ExecuteQuery("SELECT MIN(CODIGOPESSOA) FROM PESSOA");
    const auto caixa = ContaRural(con, "1.1.1.01");
    const auto receita = ContaRural(con, "3.1.1");
    const auto custo = ContaRural(con, "4.1.1");
    if (municipio->RecordCount() == 0 || pessoa->RecordCount() == 0 || pessoa->Valor(0, 0).IsNull() ||
        !caixa || !receita || !custo)
        return;
    fw::Merge(con, "ESTAB", {"CODIGOEMPRESA", "CODIGOESTAB"},
              {{"CODIGOEMPRESA", kEmpresaRural},
               {"CODIGOESTAB", kEstabFazenda},
               {"NOMEESTAB", "Vale Verde Alimentos - Fazenda Santa Clara"},
               {"NOMEESTABCOMPLETO", "Vale Verde Alimentos Ltda"},
               {"APELIDOESTAB", "FAZENDA"},
               // A rural producer's establishment: its number is the producer's.
               {"TIPOINSCR", 3},
               {"CPFRESPCNO", "529.982.247-25"},
               {"CAEPF", 2},
               {"ENDERECOESTAB", "Rodovia Anhanguera, km 312"},
               {"NUMENDERESTAB", 0},
               {"BAIRROENDERESTAB", "Zona Rural"},
               {"CODIGOMUNIC", municipio->Valor(0, 0)},
               {"SIGLAESTADO", municipio->Valor(0, 1)},
               {"CEPENDERESTAB", "14001-970"},
               {"DDDFONE", 16},
               {"NUMEROFONE", 39111200}});
    fw::Merge(con, "IMOVEL", {"CODIGOIMOVEL"},
              {{"CODIGOIMOVEL", kImovelFazenda},
               {"NOMEIMOVEL", "Fazenda Santa Clara"},
               {"TIPOIMOVEL", 1},
               {"CEP", "14001-970"},
               {"ENDERECO", "Rodovia Anhanguera, km 312"},
               {"BAIRRO", "Zona Rural"},
               {"CODIGOMUNIC", municipio->Valor(0, 0)},
               {"SIGLAESTADO", municipio->Valor(0, 1)},
               {"CODIGOPAISISO", "BRA"},
               {"CODIGOMOEDA", 0}});

    struct Movimento {
        int dia;
        int tipo;
        const char* valor;
        const char* complemento;
    };
    // A month of the farm, repeated over the year up to the current month.
    const Movimento mes[] = {{5, kReceitaRural, "18450.00", "Venda de leite - quinzena"},
                             {12, kDespesaRural, "6320.50", "Compra de ração"},
                             {20, kReceitaRural, "12700.00", "Venda de bezerros"},
                             {26, kDespesaRural, "4185.90", "Compra de adubo e sementes"}};
    const auto hoje = fw::Data::Hoje();
    // Under the register's sale and purchase histories, the farm's words as their complement.
    const auto venda = HistoricoDemo(con, "Venda de mercadorias");
    const auto compra = HistoricoDemo(con, "Compra de mercadorias");
    std::vector<LancamentoDemo> lctos;
    std::vector<int> tipos;
    for (int m = 1; m <= hoje.Mes(); ++m) {
        for (const auto& mov : mes) {
            const fw::Data data(hoje.Ano(), m, mov.dia);
            if (data > hoje) continue;
            const bool receitaRural = mov.tipo == kReceitaRural;
            lctos.push_back({.estab = kEstabFazenda,
                             .data = data,
                             .debito = receitaRural ? *caixa : *custo,
                             .credito = receitaRural ? *receita : *caixa,
                             .valor = fw::Decimal::Parse(mov.valor),
                             .historico = receitaRural ? venda : compra,
                             .complemento = mov.complemento,
                             .origem = "CB"});
            tipos.push_back(mov.tipo);
        }
    }
    SessaoDemo sessao(con);
    const auto chaves = LancarDemo(*sessao, kEmpresaRural, lctos);
    for (std::size_t i = 0; i < chaves.size(); ++i)
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, "
            "ORIGEMRECURSO, TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) VALUES (:pEmpresa, "
            ":pChave, :pImovel, '000', 1, :pTipo, :pPessoa)",
            {fw::Variant(kEmpresaRural), fw::Variant(chaves[i]), fw::Variant(kImovelFazenda),
             fw::Variant(tipos[i]), pessoa->Valor(0, 0)});
    const auto gravados = chaves.size();
    saida << fmt::format("  {} lançamentos do livro caixa da atividade rural\n", gravados);
}

} // namespace

// After the journal entries.
static const fw::RegistrarDemo demoLivroCaixaRural{"Livro caixa da atividade rural", 225,
                                                   &PreencherDemoLivroCaixaRural};

} // namespace vorn::demo
