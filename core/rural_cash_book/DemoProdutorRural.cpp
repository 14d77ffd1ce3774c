// The demonstration's rural producer registers: Vale Verde Alimentos' farm "Fazenda Santa Clara" (property 1)
// and a second property worked in partnership, their contracts and counterparties, the cash-book operations
// with their split over the properties and their accounts, the accounts' resource origins, and a month of
// the farm's entries still without Q100 records (for the Q100 generation to fill). A database that already
// has the registers keeps them as they are.

#include "entries/journal/LancamentosDemo.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <tuple>

namespace vorn::demo {
namespace {

constexpr int kEmpresaProdutorRural = 2;
constexpr int kEstabProdutorRural = 3;
constexpr int kImovelSantaClara = 1;
constexpr int kImovelBoaEsperanca = 2;

std::optional<std::int64_t> ContaProdutorRural(fw::Conexao& con, const char* classif) {
    const auto rs =
        con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                         "TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pClassif ORDER BY CLASSIFCONTA",
                         {fw::Variant(kEmpresaProdutorRural), fw::Variant(std::string(classif) + ".%")});
    if (rs->RecordCount() == 0) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

void ImoveisProdutorRural(fw::Conexao& con, const fw::Data& inicio) {
    const auto santaClara =
        con.ExecuteQuery("SELECT CODIGOMUNIC, SIGLAESTADO, CEP FROM IMOVEL WHERE CODIGOIMOVEL = :p",
                         {fw::Variant(kImovelSantaClara)});
    const auto municipio = santaClara->Valor(0, 0);
    const auto uf = santaClara->Valor(0, 1);
    // The contracts need the property's currency and ITR number.
    fw::ExecutarSQLDireto(con,
                          "UPDATE IMOVEL SET CADITR = 81234567 WHERE CODIGOIMOVEL = :p AND CADITR IS NULL",
                          {fw::Variant(kImovelSantaClara)});
    fw::Merge(con, "IMOVEL", {"CODIGOIMOVEL"},
              {{"CODIGOIMOVEL", kImovelBoaEsperanca},
               {"NOMEIMOVEL", "Sítio Boa Esperança"},
               {"TIPOIMOVEL", 1},
               {"CEP", "14001-980"},
               {"ENDERECO", "Estrada Vicinal SP-330, km 8"},
               {"BAIRRO", "Zona Rural"},
               {"CODIGOMUNIC", municipio},
               {"SIGLAESTADO", uf},
               {"CODIGOPAISISO", "BRA"},
               {"CADITR", 81234568},
               {"CODIGOMOEDA", 0}});
    struct Imovel {
        int codigo;
        const char* nome;
        const char* endereco;
        int caditr;
        int tipo;
        const char* participacao;
    };
    for (const auto& i :
         {Imovel{kImovelSantaClara, "Fazenda Santa Clara", "Rodovia Anhanguera, km 312", 81234567, 1, "100"},
          Imovel{kImovelBoaEsperanca, "Sítio Boa Esperança", "Estrada Vicinal SP-330, km 8", 81234568, 4,
                 "60"}}) {
        fw::Merge(con, "IMOVELRURALPESSOAFISICA", {"CODIGOIMOVEL"},
                  {{"CODIGOIMOVEL", i.codigo},
                   {"CODIGOPAISISO", "BRA"},
                   {"CODIGOMOEDA", 0},
                   {"CADITR", i.caditr},
                   {"NOMEIMOVEL", i.nome},
                   {"ENDERECO", i.endereco},
                   {"BAIRRO", "Zona Rural"},
                   {"SIGLAESTADO", uf},
                   {"CODIGOMUNIC", municipio},
                   {"CEP", "14001970"},
                   {"TIPOEXPLORACAO", i.tipo},
                   {"PARTICIPACAO", fw::Decimal::Parse(i.participacao)}});
        fw::Merge(con, "IMOVELRURALESTAB", {"CODIGOIMOVEL", "CODIGOEMPRESA", "CODIGOESTAB"},
                  {{"CODIGOIMOVEL", i.codigo},
                   {"CODIGOEMPRESA", kEmpresaProdutorRural},
                   {"CODIGOESTAB", kEstabProdutorRural}});
    }
    // The farm is the producer's own; the second property is worked in partnership on 50% of its area by
    // two partners of 25% each, so each takes half of its cash book (a condominium, on 10%, is the
    // LCDPR audit's).
    for (const auto& [imovel, seq, tipo, perc] :
         {std::tuple{kImovelSantaClara, 1, 1, "100"}, std::tuple{kImovelBoaEsperanca, 2, 4, "50"}})
        fw::Merge(con, "CONTRATOEXPLORACAO", {"CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO"},
                  {{"CODIGOIMOVEL", imovel},
                   {"SEQCONTRATOEXPLORACAO", seq},
                   {"TIPOEXPLORACAO", tipo},
                   {"PERCEXPLORACAO", fw::Decimal::Parse(perc)},
                   {"DATAINICIAL", inicio}});
    const auto pessoas = con.ExecuteQuery("SELECT CODIGOPESSOA FROM PESSOA ORDER BY CODIGOPESSOA");
    if (pessoas->RecordCount() < 2) return;
    for (const auto& [imovel, contrato, seq, pessoa, parte, rateio] :
         {std::tuple{kImovelSantaClara, 1, 1, 0, "100", "100"},
          std::tuple{kImovelBoaEsperanca, 2, 1, 0, "25", "50"},
          std::tuple{kImovelBoaEsperanca, 2, 2, 1, "25", "50"}})
        fw::Merge(con, "CONTRATOEXPLORACAODET", {"CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO", "SEQ"},
                  {{"CODIGOIMOVEL", imovel},
                   {"SEQCONTRATOEXPLORACAO", contrato},
                   {"SEQ", seq},
                   {"CODIGOPESSOA", pessoas->Valor(static_cast<std::size_t>(pessoa), 0)},
                   {"PERCCONTRAPARTE", fw::Decimal::Parse(parte)},
                   {"PERCRATEIOCONTRAPARTE", fw::Decimal::Parse(rateio)}});
    fw::Merge(con, "EXPLORACAOMEDIANTECONTRATO", {"CODIGOIMOVEL", "TIPOCONTRAPARTE", "SEQ"},
              {{"CODIGOIMOVEL", kImovelBoaEsperanca},
               {"TIPOCONTRAPARTE", 3},
               {"SEQ", 1},
               {"DATAINICIAL", inicio},
               {"CPFCONTRAPARTE", "390.533.447-05"},
               {"NOMECONTRAPARTE", "José Carlos Pereira"},
               {"PERCCONTRAPARTE", fw::Decimal(30)}});
}

void OperacoesProdutorRural(fw::Conexao& con, std::int64_t caixa, std::int64_t receita, std::int64_t custo) {
    struct Operacao {
        int codigo;
        const char* nome;
        int documento;
        int tipo;
    };
    for (const auto& o : {Operacao{1, "Venda de leite", 1, 1}, Operacao{2, "Compra de ração e insumos", 1, 2},
                          Operacao{3, "Transferência entre contas", 6, 4}})
        fw::Merge(con, "OPERACAOLCDPR", {"CODIGOOPERACAOLCDPR"},
                  {{"CODIGOOPERACAOLCDPR", o.codigo},
                   {"NOMEOPERACAO", o.nome},
                   {"TIPODOCUMENTO", o.documento},
                   {"TIPOLANCAMENTOLCDPR", o.tipo}});
    for (const auto& [operacao, imovel, contrato, perc] :
         {std::tuple{1, kImovelSantaClara, 1, "70"}, std::tuple{1, kImovelBoaEsperanca, 2, "30"},
          std::tuple{2, kImovelSantaClara, 1, "100"}})
        fw::Merge(con, "OPERACAOLCDPRRATEIO",
                  {"CODIGOOPERACAOLCDPR", "CODIGOIMOVEL", "SEQCONTRATOEXPLORACAO"},
                  {{"CODIGOOPERACAOLCDPR", operacao},
                   {"CODIGOIMOVEL", imovel},
                   {"SEQCONTRATOEXPLORACAO", contrato},
                   {"PERCENTUALRATEIO", fw::Decimal::Parse(perc)}});
    fw::Merge(con, "RELACCONTAOPERACAOLCDPR", {"CODIGOEMPRESA", "CODIGOOPERACAOLCDPR"},
              {{"CODIGOEMPRESA", kEmpresaProdutorRural},
               {"CODIGOOPERACAOLCDPR", 1},
               {"CONTACTBDEB", caixa},
               {"CONTACTBCRED", receita}});
    fw::Merge(con, "RELACCONTAOPERACAOLCDPR", {"CODIGOEMPRESA", "CODIGOOPERACAOLCDPR"},
              {{"CODIGOEMPRESA", kEmpresaProdutorRural},
               {"CODIGOOPERACAOLCDPR", 2},
               {"CONTACTBDEB", custo},
               {"CONTACTBCRED", caixa}});
    // The cash in hand, and the farm's bank account when the company has one.
    fw::Merge(con, "RELACCONTALCDPR", {"CODIGOEMPRESA", "CONTACTB"},
              {{"CODIGOEMPRESA", kEmpresaProdutorRural}, {"CONTACTB", caixa}, {"ORIGEMRECURSO", 1}});
    const auto banco =
        con.ExecuteQuery("SELECT B.CONTACTB, B.CODIGOCONTABANCARIA FROM BANCOCONTA B JOIN PLANOESPEC P "
                         "ON P.CODIGOEMPRESA = B.CODIGOEMPRESA AND P.CONTACTB = B.CONTACTB WHERE "
                         "B.CODIGOEMPRESA = :pEmpresa AND P.TIPOCONTA = 2 ORDER BY B.CONTACTB",
                         {fw::Variant(kEmpresaProdutorRural)});
    if (banco->RecordCount() > 0 && banco->Valor(0, 0).AsInt64() != caixa)
        fw::Merge(con, "RELACCONTALCDPR", {"CODIGOEMPRESA", "CONTACTB"},
                  {{"CODIGOEMPRESA", kEmpresaProdutorRural},
                   {"CONTACTB", banco->Valor(0, 0)},
                   {"ORIGEMRECURSO", 0},
                   {"CODIGOCONTABANCARIA", banco->Valor(0, 1)}});
}

// Last month's farm entries, which have no Q100 record yet.
int LancamentosSemQ100(fw::Conexao& con, std::int64_t caixa, std::int64_t receita, std::int64_t custo) {
    const auto hoje = fw::Data::Hoje();
    const int ano = hoje.Mes() == 1 ? hoje.Ano() - 1 : hoje.Ano();
    const int mes = hoje.Mes() == 1 ? 12 : hoje.Mes() - 1;
    struct Movimento {
        int dia;
        bool receita;
        const char* valor;
        const char* complemento;
    };
    const Movimento movimentos[] = {{3, true, "9870.00", "Venda de leite - primeira semana"},
                                    {9, false, "2310.40", "Compra de sal mineral"},
                                    {16, true, "10240.00", "Venda de leite - segunda quinzena"},
                                    {23, false, "5480.75", "Compra de medicamentos veterinários"}};
    // Under the register's sale and purchase histories, the farm's words as their complement.
    const auto venda = HistoricoDemo(con, "Venda de mercadorias");
    const auto compra = HistoricoDemo(con, "Compra de mercadorias");
    std::vector<LancamentoDemo> lctos;
    for (const auto& m : movimentos)
        lctos.push_back({.estab = kEstabProdutorRural,
                         .data = fw::Data(ano, mes, m.dia),
                         .debito = m.receita ? caixa : custo,
                         .credito = m.receita ? receita : caixa,
                         .valor = fw::Decimal::Parse(m.valor),
                         .historico = m.receita ? venda : compra,
                         .complemento = m.complemento,
                         .origem = "CB"});
    SessaoDemo sessao(con);
    const int gravados = static_cast<int>(LancarDemo(*sessao, kEmpresaProdutorRural, lctos).size());
    return gravados;
}

void PreencherDemoProdutorRural(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::TnDMSQLDataSet sql(con);
    if (sql.PegarTemRegistro("OPERACAOLCDPR", "CODIGOOPERACAOLCDPR") ||
        !sql.PegarTemRegistro("IMOVEL", "CODIGOIMOVEL", "CODIGOIMOVEL = :p",
                              {fw::Variant(kImovelSantaClara)}) ||
        !sql.PegarTemRegistro("ESTAB", "CODIGOESTAB", "CODIGOEMPRESA = :e AND CODIGOESTAB = :s",
                              {fw::Variant(kEmpresaProdutorRural), fw::Variant(kEstabProdutorRural)}))
        return;
    const auto caixa = ContaProdutorRural(con, "1.1.1.01");
    const auto receita = ContaProdutorRural(con, "3.1.1");
    const auto custo = ContaProdutorRural(con, "4.1.1");
    if (!caixa || !receita || !custo) return;
    const auto hoje = fw::Data::Hoje();
    ImoveisProdutorRural(con, fw::Data(hoje.Mes() == 1 ? hoje.Ano() - 1 : hoje.Ano(), 1, 1));
    OperacoesProdutorRural(con, *caixa, *receita, *custo);
    const int gravados = LancamentosSemQ100(con, *caixa, *receita, *custo);
    saida << fmt::format("  Cadastros do produtor rural e {} lançamentos sem registro Q100\n", gravados);
}

} // namespace

// After the rural cash book's entries.
static const fw::RegistrarDemo demoProdutorRural{"Cadastros do produtor rural", 226,
                                                 &PreencherDemoProdutorRural};

} // namespace vorn::demo
