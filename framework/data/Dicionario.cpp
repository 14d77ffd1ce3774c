#include "framework/data/Dicionario.h"

#include "framework/base/Erros.h"

#include <fmt/format.h>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace fw {

namespace {

constexpr const char* kSimNao = "Sim=1;Não=0";
constexpr const char* kFormatoValor = "#,##0.00";
constexpr const char* kFormatoValorContabil = "#,##0.00;(#,##0.00);#,##0.00";

// Generic entries: yes/no, dates, values, numbers, texts, files and folders.
std::vector<std::pair<std::string, TnFieldDefinicao>> EntradasGenericas() {
    return {
        {"DICSIMNAO",
         {.caption = "Sim/Não", .tipo = TipoCampo::String, .tamanho = 1, .listaValores = kSimNao}},
        {"DICSIMNAOINT", {.caption = "Sim/Não", .tipo = TipoCampo::Smallint, .listaValores = kSimNao}},
        {"DICSELECIONADO",
         {.caption = "Selecionado",
          .tipo = TipoCampo::Smallint,
          .listaValores = kSimNao,
          .controle = TipoControle::CheckBox}},
        {"DICDATA",
         {.caption = "Data",
          .tipo = TipoCampo::Date,
          .displayFormat = "dd/mm/yyyy",
          .editMask = "99/99/9999"}},
        {"DICDATAMESANO",
         {.caption = "Mês/Ano", .tipo = TipoCampo::Date, .displayFormat = "mm/yyyy", .editMask = "99/9999"}},
        // History placeholders: the month before the entry's date and the entry's own month.
        {"DICDATAMESANOANTERIOR",
         {.caption = "Mês/Ano Anterior", .tipo = TipoCampo::Date, .displayFormat = "mm/yyyy"}},
        {"DICDATAMESANOATUAL",
         {.caption = "Mês/Ano Atual", .tipo = TipoCampo::Date, .displayFormat = "mm/yyyy"}},
        // A year, held as a date inside it.
        {"DICANO", {.caption = "Ano", .tipo = TipoCampo::Date, .displayFormat = "yyyy", .editMask = "9999"}},
        {"DICVALOR",
         {.caption = "Valor",
          .tipo = TipoCampo::FMTBcd,
          .precisao = 18,
          .escala = 2,
          .displayFormat = kFormatoValor}},
        {"DICVALORCONTABIL",
         {.caption = "Valor",
          .tipo = TipoCampo::FMTBcd,
          .precisao = 18,
          .escala = 2,
          .displayFormat = kFormatoValorContabil}},
        {"DICPERCENTUAL",
         {.caption = "Percentual",
          .hint = "Informe o Percentual",
          .tipo = TipoCampo::FMTBcd,
          .precisao = 18,
          .escala = 2,
          .displayFormat = kFormatoValor}},
        {"DICPERCENTUAL4",
         {.caption = "Percentual",
          .hint = "Percentual (%)",
          .tipo = TipoCampo::FMTBcd,
          .precisao = 8,
          .escala = 4,
          .displayFormat = "##0.0000"}},
        {"DICNUMERICO", {.caption = "Número", .tipo = TipoCampo::Largeint, .tamanho = 18}},
        {"DICINTEIRO2",
         {.caption = "Número", .tipo = TipoCampo::Smallint, .tamanho = 2, .minimo = 0, .maximo = 99}},
        {"DICINTEIRO4",
         {.caption = "Número", .tipo = TipoCampo::Smallint, .tamanho = 4, .minimo = 0, .maximo = 9999}},
        {"DICINTEIRO5",
         {.caption = "Número", .tipo = TipoCampo::Integer, .tamanho = 5, .minimo = 0, .maximo = 99999}},
        {"DICINTEIRO7",
         {.caption = "Número", .tipo = TipoCampo::Integer, .tamanho = 7, .minimo = 0, .maximo = 9999999}},
        {"DICSTR500", {.caption = "Texto", .tipo = TipoCampo::String, .tamanho = 500}},
        {"DICSTR250HISTORICO", {.caption = "Histórico", .tipo = TipoCampo::String, .tamanho = 250}},
        {"DICIDKAF",
         {.caption = "Código KAF", .tipo = TipoCampo::Integer, .tamanho = 9, .multiSelecao = true}},
        // History placeholders: the description of the entry's debit or credit account, as is, lower or
        // upper.
        {"DICTEXTOCONTADEB", {.caption = "Conta Débito", .tipo = TipoCampo::String, .tamanho = 85}},
        {"DICTEXTOCONTADEBLOWER", {.caption = "Conta Débito", .tipo = TipoCampo::String, .tamanho = 85}},
        {"DICTEXTOCONTADEBUPPER",
         {.caption = "Conta Débito", .tipo = TipoCampo::String, .tamanho = 85, .upperCase = true}},
        {"DICTEXTOCONTACRED", {.caption = "Conta Crédito", .tipo = TipoCampo::String, .tamanho = 85}},
        {"DICTEXTOCONTACREDLOWER", {.caption = "Conta Crédito", .tipo = TipoCampo::String, .tamanho = 85}},
        {"DICTEXTOCONTACREDUPPER",
         {.caption = "Conta Crédito", .tipo = TipoCampo::String, .tamanho = 85, .upperCase = true}},
        {"DICARQUIVOABRIR",
         {.caption = "Arquivo",
          .tipo = TipoCampo::String,
          .tamanho = 500,
          .controle = TipoControle::ArquivoAbrir}},
        {"DICARQUIVOSALVAR",
         {.caption = "Arquivo",
          .tipo = TipoCampo::String,
          .tamanho = 500,
          .controle = TipoControle::ArquivoSalvar}},
        // In cloud mode a file is sent ahead and named by the hash the upload returned.
        {"DICARQUIVOHASH",
         {.caption = "Arquivo",
          .tipo = TipoCampo::String,
          .tamanho = 500,
          .controle = TipoControle::ArquivoAbrir}},
        {"DICDIRETORIO",
         {.caption = "Pasta",
          .tipo = TipoCampo::String,
          .tamanho = 500,
          .controle = TipoControle::Diretorio}},
        {"DICDIRETORIOABRIR",
         {.caption = "Pasta",
          .tipo = TipoCampo::String,
          .tamanho = 500,
          .controle = TipoControle::DiretorioAbrir}},
        {"DICIDIOMAGOOGLE",
         {.caption = "Idioma",
          .tipo = TipoCampo::String,
          .tamanho = 10,
          .listaValores = "Inglês=en;Espanhol=es;Francês=fr;Alemão=de;Italiano=it;Português=pt;Japonês=ja;"
                          "Chinês=zh-CN"}},
        {"DICCATELANCCONTABIL",
         {.caption = "Categoria do Lançamento", .tipo = TipoCampo::Smallint, .tamanho = 4}},
        {"SEQ", {.caption = "Sequência", .tipo = TipoCampo::Integer, .tamanho = 9, .autoIncrementar = true}},
        {"SEQSMALLINT",
         {.caption = "Sequência",
          .hint = "Número da sequência",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .autoIncrementar = true}},
    };
}

// Company, establishment, user and the sibling modules' registers.
std::vector<std::pair<std::string, TnFieldDefinicao>> EntradasCadastros() {
    return {
        {"CODIGOEMPRESA",
         {.caption = "Empresa",
          .hint = "Informe o código da empresa",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .mensagemErro = "Código da empresa inválido!",
          .camposLigacao = "CODIGOEMPRESA"}},
        {"CODIGOESTAB",
         {.caption = "Filial",
          .hint = "Informe o código da matriz ou filial",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .mensagemErro = "Filial não cadastrada.",
          .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB"}},
        {"CODIGOUSUARIO",
         {.caption = "Usuário",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .naoImportar = true,
          .camposLigacao = "CODIGOUSUARIO"}},
        {"CODIGOPESSOA",
         {.caption = "Pessoa", .tipo = TipoCampo::Integer, .tamanho = 9, .camposLigacao = "CODIGOPESSOA"}},
        {"CODIGOCONTABANCARIA",
         {.caption = "Conta Bancária",
          .tipo = TipoCampo::Largeint,
          .tamanho = 9,
          .camposLigacao = "CODIGOCONTABANCARIA"}},
        {"CODIGOIMOVELRURAL",
         {.caption = "Imóvel Rural",
          .tipo = TipoCampo::Integer,
          .tamanho = 9,
          .camposLigacao = "CODIGOIMOVEL"}},
        {"CODIGOMOEDA",
         {.caption = "Moeda", .tipo = TipoCampo::Smallint, .tamanho = 4, .camposLigacao = "CODIGOMOEDA"}},
        {"CODIGOCONT", {.caption = "Contador", .tipo = TipoCampo::Smallint, .tamanho = 4}},
        {"CODIGOPRODUTO",
         {.caption = "Produto",
          .hint = "Informe o código do Produto",
          .tipo = TipoCampo::Largeint,
          .tamanho = 15,
          .camposLigacao = "CODIGOEMPRESA;CODIGOPRODUTO"}},
    };
}

// Charts of accounts, histories, cost centres, statements and entries.
std::vector<std::pair<std::string, TnFieldDefinicao>> EntradasContabeis() {
    return {
        {"CODIGOPADRAO",
         {.caption = "Plano Padrão",
          .hint = "Informe o código do plano padrão",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOPADRAO"}},
        {"CONTACTB",
         {.caption = "Conta Contábil",
          .hint = "Informe o código da conta contábil conforme o plano de contas",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGOEMPRESA;CONTACTB"}},
        // A counterpart account typed on a row that holds its company (a conference's entry rows).
        {"DICCONTACTBCPART",
         {.caption = "Conta Contrapartida",
          .hint = "Informe a conta contábil de contrapartida conforme o plano de contas",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGOEMPRESA;CONTACTBCPART"}},
        {"CONTACTBPADRAO",
         {.caption = "Conta Contábil",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGOPADRAO;CONTACTB"}},
        {"CODIGOHISTCTB",
         {.caption = "Histórico",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOHISTCTB"}},
        // Same register; the screens offer only the active histories.
        {"CODIGOHISTCTBATIVO",
         {.caption = "Histórico",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOHISTCTB"}},
        {"CODIGOGRUPOHISTCTB", {.caption = "Grupo de Histórico", .tipo = TipoCampo::Smallint, .tamanho = 4}},
        {"CODIGOTIPOORCAM",
         {.caption = "Tipo Orçamento",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOEMPRESA;CODIGOTIPOORCAM"}},
        {"CODIGOACORDO",
         {.caption = "Acordo Contratual",
          .hint = "Código do Acordo Contratual",
          .tipo = TipoCampo::Integer,
          .tamanho = 8,
          .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO"}},
        {"CODIGORENEGOCIACAO",
         {.caption = "Renegociação Contratual",
          .tipo = TipoCampo::Integer,
          .tamanho = 9,
          .camposLigacao = "CODIGOEMPRESA;CODIGOESTAB;CODIGOACORDO;CODIGORENEGOCIACAO"}},
        {"CODIGOTABCTBFIS",
         {.caption = "Tabela Contábil",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOEMPRESA;CODIGOTABCTBFIS"}},
        {"CODIGOCENTROCUSTO",
         {.caption = "Centro de Custo",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGOEMPRESA;CODIGOCENTROCUSTO"}},
        {"CODIGOORIGLCTOCTB",
         {.caption = "Origem do Lançamento",
          .tipo = TipoCampo::String,
          .tamanho = 2,
          .camposLigacao = "CODIGOORIGLCTOCTB"}},
        {"CHAVELCTOCTB",
         {.caption = "Sequência",
          .hint = "Sequência do lançamento contábil",
          .tipo = TipoCampo::Integer,
          .tamanho = 10,
          .padrao = PadraoSequencia("DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)"),
          .camposLigacao = "CODIGOEMPRESA;CHAVELCTOCTB"}},
        {"TRANSCTB", {.caption = "Transação", .tipo = TipoCampo::Largeint, .tamanho = 18}},
        {"CODIGOLOTECTB",
         {.caption = "Lote",
          .tipo = TipoCampo::Integer,
          .tamanho = 9,
          .camposLigacao = "CODIGOEMPRESA;CODIGOLOTECTB"}},
        {"CODIGOLCTOPROG",
         {.caption = "Lançamento Programado",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOLCTOPROG"}},
        {"CODIGOLCTOPROGESPEC",
         {.caption = "Lançamento Programado",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOEMPRESA;CODIGOLCTOPROG"}},
        {"CODIGODRE",
         {.caption = "Demonstração",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGODRE"}},
        {"CONTADRE",
         {.caption = "Conta DRE",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGODRE;CONTADRE"}},
        // The function a rule of a formula line names, offered for the rule's plan and line.
        {"FUNCAOREGRADRE",
         {.caption = "Formula Conta",
          .tipo = TipoCampo::String,
          .tamanho = 70,
          .camposLigacao = "CODIGODRE;CONTADRE;FORMULACONTADRE"}},
        {"TIPODEMONSTRACAO",
         {.caption = "Identificação da Demonstração",
          .tipo = TipoCampo::Smallint,
          .listaValores = "DRE=1;DRA=7;DOAR=2;DVA=3;DFCD=4;DFCI=5;DLPA=6"}},
        {"CODIGOIDIOMA",
         {.caption = "Idioma",
          .hint = "Informe o código do Idioma",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOIDIOMA"}},
        {"CODIGOPLANOREFER",
         {.caption = "Plano Referencial",
          .tipo = TipoCampo::Integer,
          .tamanho = 9,
          .camposLigacao = "CODIGOPLANOREFER"}},
        {"CODIGOGRUPESSOA",
         {.caption = "Grupo de Clientes/Fornecedores",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOGRUPESSOA"}},
        {"CODIGOATIVDIF",
         {.caption = "Atividade",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGOEMPRESA;CODIGOATIVDIF"}},
        {"CODIGOTIPOCONTADMPL",
         {.caption = "Tipo Conta",
          .tipo = TipoCampo::Integer,
          .tamanho = 5,
          .camposLigacao = "CODIGOTIPOCONTA"}},
        {"CODIGOITEMCONTADMPL",
         {.caption = "Coluna do Demonstrativo",
          .tipo = TipoCampo::Integer,
          .tamanho = 5,
          .camposLigacao = "CODIGOTIPOCONTA;CODIGOITEMCONTA"}},
        {"CODIGOPLANOGRUPOEMP",
         {.caption = "Plano Grupo de Empresas",
          .hint = "Informe o código do plano grupo de empresas",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGOPLANOGRUPOEMP"}},
        {"CODIGOCONTAGRUPOEMP",
         {.caption = "Conta",
          .hint = "Informe o código da conta contábil conforme o plano de contas",
          .tipo = TipoCampo::Largeint,
          .tamanho = 10,
          .camposLigacao = "CODIGOPLANOGRUPOEMP;CODIGOCONTAGRUPOEMP"}},
        {"CODIGORELACAOEMP",
         {.caption = "Grupo Empresarial",
          .hint = "Informe o código do grupo empresarial",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .camposLigacao = "CODIGORELACAOEMP"}},
    };
}

// Value lists of codes kept in the tables.
std::vector<std::pair<std::string, TnFieldDefinicao>> EntradasListas() {
    return {
        // A balance's nature.
        {"DICNATURSALDO",
         {.caption = "Natureza",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Devedor=1;Credor=-1"}},
        // What saving a grid of accounts to relate does with a row: include it, save it, nothing.
        {"DICOPERACAOCONTAPLANO",
         {.caption = "Operação",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Incluir=0;Salvar=1;Nenhuma=2"}},
        // A chart account's kind, as result grids show it.
        {"DICTIPOCONTA",
         {.caption = "Tipo",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Sintética=1;Analítica=2"}},
        // A row of a statement's result: one of its lines or a chart account under a line.
        {"DICTIPOCLASSIFDRE",
         {.caption = "Tipo Classificação",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Linha da Demonstração=1;Conta Contábil=2"}},
        // A loan plan's row: the contract itself or an installment of its modality.
        {"DICTIPOPARCELAEMPRESTIMO",
         {.caption = "Tipo de Parcela",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Contratação=0;Empréstimo=1;Financiamento=2"}},
        {"DICSITUACAOPARCELAEMPRESTIMO",
         {.caption = "Situação",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Aberto=0;Parcial=1;Quitado=2"}},
        // The nature of an opening balance typed on the balance-sheet trees.
        {"NATUREZAIMPLSALDO",
         {.caption = "Natureza",
          .tipo = TipoCampo::Integer,
          .tamanho = 4,
          .listaValores = "Débito=1;Crédito=-1"}},
        // A rule of a statement line's formula: the balance it reads and how it joins the rules before it.
        {"TIPOSALDOREGRADRE",
         {.caption = "Tipo Saldo",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores = "Societário=0;Credor=1;Devedor=2"}},
        {"OPERADORREGRADRE",
         {.caption = "Operador de Cálculo",
          .tipo = TipoCampo::String,
          .tamanho = 20,
          .listaValores = "Somar=+;Diminuir=-;Multiplicar=*;Dividir=/"}},
        {"ORIGEMDADO",
         {.caption = "Origem",
          .tipo = TipoCampo::Smallint,
          .tamanho = 4,
          .listaValores =
              "Nenhum=0;Automático=1;Digitado=2;Importado=3;AjusteManual=4;Lançamento Analítico=5;"
              "CRM=6;Harnu=7;Analista Contábil=8;Apuração=9;KAF=10"}},
        {"TIPOINVESTIMENTO",
         {.caption = "Tipo de Investimento",
          .tipo = TipoCampo::Integer,
          .listaValores =
              "Certificado de Recebíveis Imobiliários=1;Certificado de Recebíveis Agrícolas Letra=2;"
              "Crédito Imobiliário Letra=3;Crédito Agrícola=4;Carta de Câmbio=5;Tesouro Nacional=6;"
              "Dívida Corporativa=7;Certificado de Depósito=8;Carta de Imóvel com Garantia=9;"
              "Carta Financeira=10;Previdência Privada=11;Fundo de Investimento=12;"
              "Fundo de Ações=13;Fundo Multimercado=14;Fundo de Câmbio (Cambial)=15;"
              "Fundo de Renda Fixa=16;Fundo FIP=17;Fundo Offshore=18;ETF=19;Ações=20;"
              "Recibos de Depósitos Brasileiros=21;Fundos Imobiliários=22;Derivativos=23;"
              "Fundos Negociados em Bolsa=24;Outros=0"}},
        // Rural producer's cash book (LCDPR): the origin an account stands for, and record Q100.
        {"ORIGEMRECURSOLCDPR",
         {.caption = "Origem do Recurso",
          .tipo = TipoCampo::Integer,
          .tamanho = 3,
          .listaValores = "Conta Bancária=0;Espécie=1;Numerários em Trânsito=999"}},
        {"ORIGEMRECURSOQ100",
         {.caption = "Origem do Recurso",
          .tipo = TipoCampo::String,
          .tamanho = 3,
          .listaValores = "Caixa=000;Conta Bancária=111;Numerário em Trânsito=999"}},
        {"TIPODOCUMENTOQ100",
         {.caption = "Tipo Documento",
          .tipo = TipoCampo::Smallint,
          .listaValores = "Nota Fiscal=1;Fatura=2;Recibo=3;Contrato=4;Folha de Pagamento=5;Outros=6"}},
        {"TIPOLANCAMENTOQ100",
         {.caption = "Tipo Lançamento",
          .tipo = TipoCampo::Smallint,
          .listaValores =
              "Receita da Atividade Rural=1;Despesas de Custeio e Investimentos=2;"
              "Receita de Produtos Entregues no Ano Ref. Adiantamento de Recursos Financeiros=3"}},
    };
}

std::string Chave(std::string_view nome) {
    std::string chave(nome);
    for (char& c : chave)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return chave;
}

// Class names in the dictionary go without the leading "T" (the registry finds them either way).
std::string SemT(std::string_view classe) {
    if (classe.size() > 1 && (classe[0] == 'T' || classe[0] == 't') && classe[1] >= 'A' && classe[1] <= 'Z')
        classe.remove_prefix(1);
    return std::string(classe);
}

bool MesmaClasse(std::string_view a, std::string_view b) {
    return Chave(SemT(a)) == Chave(SemT(b));
}

// Entries are never replaced or removed, so references handed out stay valid; the lock guards the map
// while units register theirs.
class RegistroDicionario {
public:
    static RegistroDicionario& Instancia() {
        static RegistroDicionario registro;
        return registro;
    }

    void Registrar(std::string_view nome, TnFieldDefinicao def) {
        if (nome.empty()) throw ENError("Nome de definição vazio");
        std::unique_lock trava(mutex_);
        if (!entradas_.try_emplace(Chave(nome), std::move(def)).second)
            throw ENError(fmt::format("Definição já registrada no dicionário: {}", nome));
    }

    // Links are written into the entry while units load, as entries are added.
    void Ligar(std::string_view tipo, const LigacaoTipo& ligacao) {
        std::unique_lock trava(mutex_);
        const auto it = entradas_.find(Chave(tipo));
        if (it == entradas_.end())
            throw ENError(fmt::format("Ligação de um tipo que não está no dicionário: {}", tipo));
        auto& def = it->second;
        if (!def.classeConsulta.empty() && !MesmaClasse(def.classeConsulta, ligacao.classeConsulta))
            throw ENError(fmt::format("O tipo {} já é consultado em {}", tipo, def.classeConsulta));
        def.classeConsulta = SemT(ligacao.classeConsulta);
        def.classeCadastro = SemT(ligacao.classeCadastro);
        def.camposChave = ligacao.camposChave;
        def.campoResultado = ligacao.campoResultado;
    }

    void Desligar(std::string_view tipo) {
        std::unique_lock trava(mutex_);
        if (const auto it = entradas_.find(Chave(tipo)); it != entradas_.end()) {
            auto& def = it->second;
            def.classeConsulta.clear();
            def.classeCadastro.clear();
            def.camposChave.clear();
            def.campoResultado.clear();
        }
    }

    const TnFieldDefinicao* Achar(std::string_view nome) const {
        std::shared_lock trava(mutex_);
        const auto it = entradas_.find(Chave(nome));
        return it == entradas_.end() ? nullptr : &it->second;
    }

private:
    RegistroDicionario() {
        for (auto* entradas : {&EntradasGenericas, &EntradasCadastros, &EntradasContabeis, &EntradasListas})
            for (auto& [nome, def] : entradas())
                Registrar(nome, std::move(def));
    }

    mutable std::shared_mutex mutex_;
    std::map<std::string, TnFieldDefinicao> entradas_;
};

} // namespace

void RegistrarDefinicao(std::string_view nome, TnFieldDefinicao definicao) {
    RegistroDicionario::Instancia().Registrar(nome, std::move(definicao));
}

const TnFieldDefinicao& GetDefinicao(std::string_view nome) {
    if (const auto* def = RegistroDicionario::Instancia().Achar(nome)) return *def;
    throw ENError(fmt::format("Definição não encontrada no dicionário: {}", nome));
}

std::optional<TnFieldDefinicao> AcharDefinicao(std::string_view nome) {
    if (const auto* def = RegistroDicionario::Instancia().Achar(nome)) return *def;
    return std::nullopt;
}

RegistroLigacao::RegistroLigacao(std::string tipo, LigacaoTipo ligacao) : tipo_(std::move(tipo)) {
    RegistroDicionario::Instancia().Ligar(tipo_, ligacao);
}

RegistroLigacao::~RegistroLigacao() {
    RegistroDicionario::Instancia().Desligar(tipo_);
}

std::vector<std::pair<std::string, std::string>> PegarNomeValores(std::string_view lista) {
    const TnFieldDefinicao& def = GetDefinicao(lista);
    if (def.listaValores.empty())
        throw ENError(fmt::format("A definição {} do dicionário não tem lista de valores", lista));
    return def.Valores();
}

} // namespace fw
