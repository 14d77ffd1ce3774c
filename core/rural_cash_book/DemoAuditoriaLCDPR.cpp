// The demonstration's LCDPR audit and yearly result: the partner of a condominium contract known
// only by CPF and name (pending registration), a small property registered twice ("Chácara São José", codes 3
// and 4), and last year's cash book of Fazenda Santa Clara with a loss, so that this year's result
// compensates it. A database that already has the pending partner keeps everything as it is.

#include "entries/journal/ChaveLctoCtb.h"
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

constexpr int kEmpresaAuditoriaLCDPR = 2;
constexpr int kEstabAuditoriaLCDPR = 3;
constexpr int kImovelAuditoriaLCDPR = 1;

std::optional<std::int64_t> ContaAuditoriaLCDPR(fw::Conexao& con, const char* classif) {
    const auto rs =
        con.ExecuteQuery("SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND "
                         "TIPOCONTA = 2 AND CLASSIFCONTA LIKE :pClassif ORDER BY CLASSIFCONTA",
                         {fw::Variant(kEmpresaAuditoriaLCDPR), fw::Variant(std::string(classif) + ".%")});
    if (rs->RecordCount() == 0) return std::nullopt;
    return rs->Valor(0, 0).AsInt64();
}

void ImoveisDuplicadosAuditoriaLCDPR(fw::Conexao& con) {
    const auto base = con.ExecuteQuery("SELECT CODIGOMUNIC, SIGLAESTADO FROM IMOVEL WHERE CODIGOIMOVEL = :p",
                                       {fw::Variant(kImovelAuditoriaLCDPR)});
    for (const auto& [codigo, nome, endereco] :
         {std::tuple{3, "Chácara São José", "Estrada Municipal RP-040, km 3"},
          std::tuple{4, "Chácara S. José", "Estrada Municipal RP-040, km 3,2"}})
        fw::Merge(con, "IMOVEL", {"CODIGOIMOVEL"},
                  {{"CODIGOIMOVEL", codigo},
                   {"NOMEIMOVEL", nome},
                   {"TIPOIMOVEL", 2},
                   {"CEP", "14001-990"},
                   {"ENDERECO", endereco},
                   {"BAIRRO", "Zona Rural"},
                   {"CODIGOMUNIC", base->Valor(0, 0)},
                   {"SIGLAESTADO", base->Valor(0, 1)},
                   {"CODIGOPAISISO", "BRA"},
                   {"CADITR", 81234570},
                   {"INSCRESTADUAL", "0"},
                   {"CODIGOMOEDA", 0}});
}

int PrejuizoAnoAnteriorAuditoriaLCDPR(fw::Conexao& con, std::int64_t caixa, std::int64_t receita,
                                      std::int64_t custo, std::int64_t pessoa) {
    const int ano = fw::Data::Hoje().Ano() - 1;
    struct Movimento {
        int dia;
        int tipo;
        const char* valor;
        const char* complemento;
    };
    // A drought year: the feed bought outweighs the milk sold.
    const Movimento mes[] = {{8, 1, "9800.00", "Venda de leite - mês"},
                             {15, 2, "11350.60", "Compra de ração - estiagem"},
                             {24, 2, "2940.00", "Aluguel de pastagem"}};
    const auto agora = fw::DataHora::Agora();
    int gravados = 0;
    for (int m = 1; m <= 12; ++m)
        for (const auto& mov : mes) {
            const auto chave = ProximaChaveLctoCtb(con, kEmpresaAuditoriaLCDPR);
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, TIPOLANCAMENTO, "
                "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, COMPLHIST, CODIGOORIGLCTOCTB, TRANSCTB, "
                "DATAHORALCTOCTB) VALUES (:pEmpresa, :pChave, :pEstab, :pData, 'LN', :pDeb, :pCred, :pValor, "
                ":pCompl, 'CB', :pTrans, :pAgora)",
                {fw::Variant(kEmpresaAuditoriaLCDPR), fw::Variant(chave), fw::Variant(kEstabAuditoriaLCDPR),
                 fw::Variant(fw::Data(ano, m, mov.dia)), fw::Variant(mov.tipo == 1 ? caixa : custo),
                 fw::Variant(mov.tipo == 1 ? receita : caixa), fw::Variant(fw::Decimal::Parse(mov.valor)),
                 fw::Variant(std::string(mov.complemento)), fw::Variant(chave), fw::Variant(agora)});
            fw::ExecutarSQLDireto(
                con,
                "INSERT INTO LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOIMOVEL, ORIGEMRECURSO, "
                "TIPODOCUMENTO, TIPOLANCAMENTO, CODIGOPESSOA) VALUES (:pEmpresa, :pChave, :pImovel, "
                "'000', 1, :pTipo, :pPessoa)",
                {fw::Variant(kEmpresaAuditoriaLCDPR), fw::Variant(chave), fw::Variant(kImovelAuditoriaLCDPR),
                 fw::Variant(mov.tipo), fw::Variant(pessoa)});
            ++gravados;
        }
    return gravados;
}

void PreencherDemoAuditoriaLCDPR(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    fw::TnDMSQLDataSet sql(con);
    if (sql.PegarTemRegistro("AUDITORIACONTRAPARTELCDPR", "SEQ") ||
        !sql.PegarTemRegistro("CONTRATOEXPLORACAO", "CODIGOIMOVEL",
                              "CODIGOIMOVEL = 2 AND SEQCONTRATOEXPLORACAO = 2"))
        return;
    const auto caixa = ContaAuditoriaLCDPR(con, "1.1.1.01");
    const auto receita = ContaAuditoriaLCDPR(con, "3.1.1");
    const auto custo = ContaAuditoriaLCDPR(con, "4.1.1");
    const auto pessoa = sql.PegarValorCampo("PESSOA", "MIN(CODIGOPESSOA)");
    if (!caixa || !receita || !custo || pessoa.IsNull()) return;
    // Sítio Boa Esperança's condominium, on 10 % of its area since the partnership's start, whose only
    // partner is not yet a registered person: registered, he takes the whole of it. The partnership's two
    // partners already share all of theirs. A second open partnership would be refused as typed: one open
    // contract of each type at a time.
    fw::ExecutarSQLDireto(
        con, "INSERT INTO CONTRATOEXPLORACAO (CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, TIPOEXPLORACAO, "
             "PERCEXPLORACAO, DATAINICIAL) SELECT CODIGOIMOVEL, 3, 2, 10, DATAINICIAL FROM "
             "CONTRATOEXPLORACAO WHERE CODIGOIMOVEL = 2 AND SEQCONTRATOEXPLORACAO = 2");
    fw::ExecutarSQLDireto(
        con, "INSERT INTO AUDITORIACONTRAPARTELCDPR (SEQ, CODIGOIMOVEL, SEQCONTRATOEXPLORACAO, "
             "CPFCNPJCONTRAPARTE, NOMECONTRAPARTE, PERCCONTRAPARTE) VALUES (1, 2, 3, '52998224725', "
             "'Marcos Antônio Ribeiro', 10)");
    ImoveisDuplicadosAuditoriaLCDPR(con);
    const int gravados = PrejuizoAnoAnteriorAuditoriaLCDPR(con, *caixa, *receita, *custo, pessoa.AsInt64());
    saida << fmt::format("  Auditoria do LCDPR: 1 parceiro sem cadastro, 1 imóvel duplicado e {} lançamentos "
                         "do ano anterior\n",
                         gravados);
}

} // namespace

// After the rural producer's registers.
static const fw::RegistrarDemo demoAuditoriaLCDPR{"Auditoria e resultado do LCDPR", 227,
                                                  &PreencherDemoAuditoriaLCDPR};

} // namespace vorn::demo
