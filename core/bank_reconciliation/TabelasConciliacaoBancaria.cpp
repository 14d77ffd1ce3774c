// The reconciliation tables no register of this library maintains: the relation of a statement line to
// the entries reconciled with it, the statement-service token and the log of downloaded statement files.
// The uses of accounts by the reconciliation tables are registered here too.

#include "framework/data/UsosReferencia.h"
#include "framework/siblings/DefinicaoColunas.h"

namespace vorn {
namespace {

using fw::TipoColuna;
using fw::irmaos::ColunaTabela;
using fw::irmaos::Obrigatoria;
using fw::irmaos::Texto;

fw::TabelaDef ConcBancLctoBanc() {
    return {.nome = "CONCBANCLCTOBANC",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        Obrigatoria("CONTACTB", TipoColuna::Bigint),
                        Obrigatoria("DATALCTOBANC", TipoColuna::Date),
                        Obrigatoria("SEQLCTOBANC", TipoColuna::Integer),
                        Obrigatoria("CHAVELCTOCTB", TipoColuna::Bigint)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "CONTACTB", "DATALCTOBANC", "SEQLCTOBANC",
                              "CHAVELCTOCTB"},
            .indices = {{.nome = "IX_CONCBANCLCTOBANC_LCTO", .colunas = {"CODIGOEMPRESA", "CHAVELCTOCTB"}}}};
}

// The reconciliation histories are the engine library's register; the automatic matching reads them.
fw::TabelaDef ConcBancDefMinima() {
    return {.nome = "CONCBANCDEF",
            .colunas = {Obrigatoria("CODIGOHISTCTB", TipoColuna::Smallint), Texto("CAMPOEXTRATO", 6)},
            .chavePrimaria = {"CODIGOHISTCTB"},
            .dono = false};
}

fw::TabelaDef ConfiguracaoVan() {
    return {.nome = "CONFIGURACAOVAN",
            .colunas = {Obrigatoria("IDCONFIG", TipoColuna::Smallint), Texto("TOKEN", 100)},
            .chavePrimaria = {"IDCONFIG"}};
}

fw::TabelaDef ExtratoBancarioArquivo() {
    return {.nome = "EXTRATOBANCARIOARQUIVO",
            .colunas = {Obrigatoria("CODIGOEMPRESA", TipoColuna::Smallint),
                        Obrigatoria("CODIGOESTAB", TipoColuna::Smallint),
                        ColunaTabela("CODIGOBANCO", TipoColuna::Smallint),
                        ColunaTabela("CODIGOAGENCIA", TipoColuna::Integer),
                        ColunaTabela("NUMEROCONTA", TipoColuna::Bigint),
                        ColunaTabela("DATAGERACAOARQ", TipoColuna::Date),
                        Texto("IMPORTADO", 1),
                        {.nome = "NOMEARQUIVO", .tipo = TipoColuna::Texto, .tamanho = 255, .notNull = true},
                        ColunaTabela("DATA", TipoColuna::Blob)},
            .chavePrimaria = {"CODIGOEMPRESA", "CODIGOESTAB", "NOMEARQUIVO"}};
}

// An account still named by a statement line, a bank-account link, a rule or an investment may not be
// deleted from the company's chart.
fw::UsoReferencia UsoConta(const char* tabela, const char* coluna, const char* descricao) {
    return {.tipo = "CONTACTB",
            .tabela = tabela,
            .colunas = std::string("CODIGOEMPRESA;") + coluna,
            .descricao = descricao,
            .mensagem = std::string("Não é possível excluir plano de contas específico, há registros em ") +
                        descricao + "!"};
}

} // namespace

static const fw::RegistrarTabela registroConcBancLctoBanc{ConcBancLctoBanc()};
static const fw::RegistrarTabela registroConfiguracaoVan{ConfiguracaoVan()};
static const fw::RegistrarTabela registroConcBancDefMinima{ConcBancDefMinima()};
static const fw::RegistrarTabela registroExtratoBancarioArquivo{ExtratoBancarioArquivo()};

static const fw::RegistrarUso usoContaConcBancLcto{
    UsoConta("CONCBANCLCTO", "CONTACTB", "Lançamentos Bancários")};
static const fw::RegistrarUso usoContaBancoConta{
    UsoConta("BANCOCONTA", "CONTACTB", "Vincular Contas Contábeis à Conta Bancária")};
static const fw::RegistrarUso usoContaCartaoBancoConta{
    UsoConta("BANCOCONTA", "CONTACTBCARTAO", "Vincular Contas Contábeis à Conta Bancária")};
static const fw::RegistrarUso usoContaConcBancDefCompl{
    UsoConta("CONCBANCDEFCOMPL", "CONTACTB", "Descrições Bancárias para Conciliação")};
static const fw::RegistrarUso usoContaDebConcBancDefCompl{
    UsoConta("CONCBANCDEFCOMPL", "CONTACTBCPARTDEB", "Descrições Bancárias para Conciliação")};
static const fw::RegistrarUso usoContaCredConcBancDefCompl{
    UsoConta("CONCBANCDEFCOMPL", "CONTACTBCPARTCRED", "Descrições Bancárias para Conciliação")};
static const fw::RegistrarUso usoContaRelacaoExtrato{
    UsoConta("RELACAOEXTRATOLCTO", "CONTACTB", "Relacionamento Extrato/Lançamentos")};
static const fw::RegistrarUso usoContaBancoContaInvestimento{
    UsoConta("BANCOCONTAINVESTIMENTO", "CONTACTB", "Vincular Contas Contábeis de Investimentos")};
static const fw::RegistrarUso usoContaCtbInvestimento{
    UsoConta("CONTACTBINVESTIMENTO", "CONTACTB", "Relacionar Contas Contábeis de Investimentos")};
static const fw::RegistrarUso usoContaCPartCtbInvestimento{
    UsoConta("CONTACTBINVESTIMENTO", "CONTACTBCPART", "Relacionar Contas Contábeis de Investimentos")};

} // namespace vorn
