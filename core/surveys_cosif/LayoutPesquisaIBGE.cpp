/*
 * Builds the record layouts of the IBGE surveys as an ordered list of fields, each with a name, a
 * width, a text or number mark and the source of its value. Every building method ends in Campo,
 * which appends to campos_, so the order of the calls is the order of the fields. The methods
 * return the builder for chaining; larger blocks such as addresses are made of the small ones, and
 * Fim closes the list and hands it over. Apart from that, the factory at the end turns a survey
 * type number into the object for that survey.
 */
#include "core/surveys_cosif/LayoutPesquisaIBGE.h"

#include "framework/messages/Excecoes.h"

#include <fmt/format.h>

namespace vorn {

// The number is not padded: 7 gives POS7 and 150 gives POS150, unlike the column codes, which have
// three digits.
std::string PosicaoPesquisaIBGE(int posicao) {
    return "POS" + std::to_string(posicao);
}

// What chaves holds depends on the source: the key for Identificacao, the text itself for
// Constante, the alias for Resposta, alias with first and last position for RespostaTrecho, alias
// with compared value and the two outcomes for RespostaIgual, the column code for Coluna, and up
// to three operands for Calculado. Places not given are empty strings.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Campo(std::string nome, int largura, Tipo tipo,
                                                              FonteCampoPesquisaIBGE fonte,
                                                              std::array<std::string, 4> chaves) {
    campos_.push_back({.nome = std::move(nome),
                       .largura = largura,
                       .numero = tipo == Numero,
                       .fonte = fonte,
                       .chaves = std::move(chaves)});
    return *this;
}

// The field's name doubles as its lookup key. The copy is taken first because the call moves nome
// away.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Id(std::string nome, int largura, Tipo tipo) {
    auto chave = nome;
    return Campo(std::move(nome), largura, tipo, FonteCampoPesquisaIBGE::Identificacao, {std::move(chave)});
}

// For a field whose name in the layout differs from the key its value is found under.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::IdDe(std::string nome, std::string chave, int largura,
                                                             Tipo tipo) {
    return Campo(std::move(nome), largura, tipo, FonteCampoPesquisaIBGE::Identificacao, {std::move(chave)});
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Vazio(std::string nome, int largura, Tipo tipo) {
    return Campo(std::move(nome), largura, tipo, FonteCampoPesquisaIBGE::Vazio);
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Constante(std::string nome, std::string valor,
                                                                  int largura, Tipo tipo) {
    return Campo(std::move(nome), largura, tipo, FonteCampoPesquisaIBGE::Constante, {std::move(valor)});
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Resposta(std::string nome, std::string alias,
                                                                 int largura, Tipo tipo) {
    return Campo(std::move(nome), largura, tipo, FonteCampoPesquisaIBGE::Resposta, {std::move(alias)});
}

// Cuts one 14-character answer into the three parts of a CNPJ, with positions counted from 1 and
// both ends included: 12345678000195 gives 12345678, 0001 and 95. The widths 8, 4 and 2 match the
// ranges, which count on an answer without punctuation.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::CnpjResposta(const std::string& sufixoNome,
                                                                     const std::string& alias) {
    Campo("RAIZCNPJ" + sufixoNome, 8, Texto, FonteCampoPesquisaIBGE::RespostaTrecho, {alias, "1", "8"});
    Campo("SUFIXOCNPJ" + sufixoNome, 4, Texto, FonteCampoPesquisaIBGE::RespostaTrecho, {alias, "9", "12"});
    return Campo("DIGITOCNPJ" + sufixoNome, 2, Texto, FonteCampoPesquisaIBGE::RespostaTrecho,
                 {alias, "13", "14"});
}

// Yields seSimples when the answer pFormaTributEmpresa is 3 and senao otherwise, so one tax regime
// answer can feed several positions with different marks.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::RegimeTributario(int posicao, std::string seSimples,
                                                                         std::string senao) {
    return Campo(PosicaoPesquisaIBGE(posicao), 1, Texto, FonteCampoPesquisaIBGE::RespostaIgual,
                 {"pFormaTributEmpresa", "3", std::move(seSimples), std::move(senao)});
}

// Positions and column codes advance together: Colunas(20, 22, 9, 12) makes POS20 from 009, POS21
// from 010 and POS22 from 011. Both ends are included, and a range with de above ate adds nothing.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Colunas(int de, int ate, int primeiraColuna,
                                                                int largura) {
    for (int p = de; p <= ate; ++p)
        Campo(PosicaoPesquisaIBGE(p), largura, Texto, FonteCampoPesquisaIBGE::Coluna,
              {fmt::format("{:03d}", primeiraColuna + (p - de))});
    return *this;
}

// For codes that are not consecutive or carry a letter, such as 021A. The positions still run on
// one by one from de, and the codes are used exactly as written.
MontagemLayoutPesquisaIBGE&
MontagemLayoutPesquisaIBGE::Codigos(int de, std::initializer_list<const char*> codigos, int largura) {
    for (const char* codigo : codigos)
        Campo(PosicaoPesquisaIBGE(de++), largura, Texto, FonteCampoPesquisaIBGE::Coluna, {codigo});
    return *this;
}

// Adds one blank field per position instead of a single wide one, so each position keeps its own
// name.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::PosVazias(int de, int ate, int largura) {
    for (int p = de; p <= ate; ++p)
        Vazio(PosicaoPesquisaIBGE(p), largura);
    return *this;
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::PosConstante(int posicao, std::string valor,
                                                                     int largura) {
    return Constante(PosicaoPesquisaIBGE(posicao), std::move(valor), largura);
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::PosResposta(int posicao, std::string alias,
                                                                    int largura) {
    return Resposta(PosicaoPesquisaIBGE(posicao), std::move(alias), largura);
}

// The operands are only recorded here, in the order given; the width is fixed at 12, as for the
// values in DescricoesValores.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::PosCalculada(int posicao, std::string a,
                                                                     std::string b, std::string c) {
    return Campo(PosicaoPesquisaIBGE(posicao), 12, Texto, FonteCampoPesquisaIBGE::Calculado,
                 {std::move(a), std::move(b), std::move(c)});
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::DescricoesValores(int de, int larguraDescricao) {
    // The aliases are fixed while the positions follow de: starting at 120, POS120 takes
    // pPOS150Dsc and POS121 takes pPOS151Valor, up to POS125. Six positions are always used, so
    // the next field must start at de + 6.
    for (const auto& [descricao, valor] :
         {std::pair{"pPOS150Dsc", "pPOS151Valor"}, std::pair{"pPOS152Dsc", "pPOS153Valor"},
          std::pair{"pPOS154Dsc", "pPOS155Valor"}}) {
        PosResposta(de++, descricao, larguraDescricao);
        PosResposta(de++, valor, 12);
    }
    return *this;
}

MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::RaizCnpjSede() {
    return Id("RAIZCNPJSEDE", 8).Id("SUFIXOSEDE", 4, Numero).Id("DIGVERIFICADORSEDE", 2, Numero);
}

// The fields up to the phone take 274 characters plus larguraCompl, so 289 with a complement of 15
// and 294 with the extension. The district has no source and is left blank, but its 45 characters
// still have to be there for the fields after it to fall in place.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::EnderecoSede(int larguraCompl, bool ramal) {
    Id("UFSEDE", 2)
        .Id("MUNICIPIOSEDE", 45)
        .Vazio("NOMEDISTRITOSEDE", 45)
        .Id("TIPODELOGRADOUROSEDE", 60)
        .Id("NOMELOGRADOUROSEDE", 52)
        .Id("NUMEROSEDE", 6)
        .Id("COMPLSEDE", larguraCompl)
        .Id("BAIRROSEDE", 45)
        .Id("CEPSEDE", 8, Numero)
        .Id("DDDSEDE", 2, Numero)
        .Id("FONESEDE", 9, Numero);
    // The extension is the block's last field, so leaving it out moves nothing inside the block.
    return ramal ? Vazio("RAMALSEDE", 5) : *this;
}

// Starts at the CNPJ suffix, without the root, because establishments of one company share the
// root already given for the head office. The complement is fixed at 15 here.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::EnderecoUnidadeColeta(bool ramal) {
    Id("SUFIXOUNIDADECOLETA", 4, Numero)
        .Id("DIGVERIFUNIDADECOLETA", 2, Numero)
        .Id("UFSEUNDCOLETA", 2)
        .Id("MUNICIPIOUNDCOLETA", 45)
        .Vazio("NOMEDISTRITOUNDCOLETA", 45)
        .Id("TIPODELOGRADOUROUNDCOLETA", 60)
        .Id("NOMELOGRADOUROUNDCOLETA", 52)
        .Id("NUMEROUNDCOLETA", 6)
        .Id("COMPLUNDCOLETA", 15)
        .Id("BAIRROUNDCOLETA", 45)
        .Id("CEPUNDCOLETA", 8, Numero)
        .Id("DDDUNDCOLETA", 2, Numero)
        .Id("FONEUNDCOLETA", 9, Numero);
    return ramal ? Vazio("RAMALUNDCOLETA", 5) : *this;
}

// Id looks the values up by these names, so their spelling, DDDPONSAVELDADOS and
// RAMALESPONSAVELDADOS included, has to stay equal to the keys of the identification data.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::Responsavel() {
    return Id("NOMERESPONSAVELDADOS", 55)
        .Id("CARGORESPONSAVELDADOS", 55)
        .Id("DDDPONSAVELDADOS", 2)
        .Id("FONERESPONSAVELDADOS", 9)
        .Id("RAMALESPONSAVELDADOS", 5)
        .Id("EMAILRESPONSAVELDADOS", 50);
}

// The opening block shared by the trade surveys, from the head office to the change marks. Each
// call adds its fields at once, so moving a line here moves the fields in every layout that uses
// the block.
MontagemLayoutPesquisaIBGE& MontagemLayoutPesquisaIBGE::IdentificacaoComercio(bool classeComercio) {
    RaizCnpjSede()
        .Id("RAZAOSOCIAL", 55)
        .Id("NOMEFANTASIA", 55)
        .Id("ENDERECOVIRTUAL", 70)
        .EnderecoSede(15, true)
        .Id("EMAIL", 50)
        .Id("DESCRATIVPRINCIPALEMPRESA", 66)
        .Id("CODIGOCNAE", 4, Numero)
        .Id("DIGVERIFCODIGOCNAE", 1, Numero)
        .EnderecoUnidadeColeta(true)
        .Responsavel()
        .Resposta("SITUACAOCAD3112", "pSituacaoCadastral3112", 2)
        .Resposta("MUDANCAESTRUTU", "pMudancasEstruturais", 2)
        .Resposta("MESCORRSIT", "pMesOcorSitCad", 2, Numero)
        .Resposta("ANOCORRSIT", "pAnoOcorSitCad", 4, Numero)
        .CnpjResposta("PRIMEIRO", "pCNPJPrimeiro")
        .CnpjResposta("SEGUNDO", "pCNPJSegundo")
        .CnpjResposta("TERCEIRO", "pCNPJTerceiro");
    // The chain is broken at this point because the optional field belongs between the third CNPJ
    // and the first product; added later, it would land in the wrong place.
    if (classeComercio) Resposta("CLASSEPRINCIPALCOMERCIO", "pClasseComercio", 1);
    // The three change marks are always 2, and the former name, reason and former activity that
    // would go with them are left blank.
    return Resposta("PRINCPRODUTO01", "pPrincipaisProdutos01", 80)
        .Resposta("PRINCPRODUTO02", "pPrincipaisProdutos02", 80)
        .Resposta("PRINCPRODUTO03", "pPrincipaisProdutos03", 80)
        .Resposta("FORMATRIB", "pFormaTributEmpresa", 1, Numero)
        .Constante("MUDANCAENDERECOATUALCOLETA", "2", 1, Numero)
        .Constante("MUDANCAENDERECOATUALSEDE", "2", 1, Numero)
        .Constante("RAZAODIFERENTE", "2", 1)
        .Vazio("RAZAOANTERIOR", 55)
        .Vazio("MOTIVOALTERACAO", 200)
        .Vazio("ATIVIDANTEIOR", 66);
}

// Adds an end mark of width 0, which takes no room in the record, and moves the list out. It must
// be the last call, as the builder no longer holds its fields afterwards.
std::vector<CampoPesquisaIBGE> MontagemLayoutPesquisaIBGE::Fim() {
    Vazio("Fim", 0);
    return std::move(campos_);
}

// The numbers are the TIPOPESQUISA values stored for the company. The caller owns the object
// returned.
std::unique_ptr<ICtbPesquisaIBGE> ICtbPesquisaIBGEFactory::Criar(int tipoPesquisa) {
    switch (tipoPesquisa) {
    case 1:
        return CriarPesquisaIBGEPACCompleto();
    case 2:
        return CriarPesquisaIBGEPACSimplificado();
    case 3:
        return CriarPesquisaIBGEPAS();
    case 4:
        return CriarPesquisaIBGEPAIC();
    case 5:
        return CriarPesquisaIBGEPIACompleto();
    case 6:
        return CriarPesquisaIBGEPIASimplificado();
    default:
        // An unknown number, 0 included, raises an error here, so callers do not get an empty
        // pointer for it.
        throw fw::ENError("Tipo não implementado.");
    }
}

} // namespace vorn
