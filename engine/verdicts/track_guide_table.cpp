// The built-in guides as data. A corner whose own name is a person's is named
// by its turn numbers ("Turn 1-2"); where it has none its name stays empty.
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/verdicts/track_guides.h"

namespace wendivalo::engine {
namespace {

// Bits to be combined with |, so new values have to be powers of two. An unscoped enum lets
// braking | famous give a plain unsigned 3 that the helpers take without a cast.
enum : unsigned { plain = 0, braking = 1, famous = 2 };

// Metres are distances on a lap of the guide's own length. The span has to satisfy 0 <= start <
// end <= lap and the name must not be empty, which the data test checks. A corner running across
// the start line could not be written as one span.
GuideCorner located(double start_m, double end_m, std::string name, std::string turns,
                    std::string kind, unsigned flags) {
  // Comparing with 0 turns the masked bit into a bool; braces do not accept the narrowing from
  // unsigned, and famous alone would give 2.
  return GuideCorner{GuideCornerSpan{start_m, end_m}, std::move(name), std::move(turns),
                     std::move(kind), (flags & braking) != 0, (flags & famous) != 0};
}

// With no span the corner is still part of guide.corners, but track_guide_corner_list leaves it
// out and it cannot be found by distance. Unlike a located corner it may have an empty name.
GuideCorner unlocated(std::string name, std::string turns, std::string kind, unsigned flags) {
  return GuideCorner{std::nullopt, std::move(name), std::move(turns), std::move(kind),
                     (flags & braking) != 0, (flags & famous) != 0};
}

// A corner known by its turn numbers only.
std::string turn(const std::string& turns) { return "Turn " + turns; }

// Guides are filled by position: name, aliases, lap length in metres, corners, notes and, for a
// few, exact aliases. Aliases, notes and exact aliases are all lists of strings, so putting one in
// another's place would still compile. Distances are trusted for laps within 2 % of 13624, that is
// between 13351.52 and 13896.48.
TrackGuide le_mans() {
  return {"Le Mans",
          {"Circuit de la Sarthe", "Circuit des 24 Heures du Mans", "Le Mans",
           "Circuit des 24 Heures du Mans - 24 Heures du Mans", "lemans full"},
          13624,
          {unlocated("Dunlop Curve", "1", "fast", famous),
           located(700, 840, "Dunlop Chicane", "2-3", "chicane", braking | famous),
           located(1350, 1470, "The Esses", "4-5", "medium", plain),
           located(1820, 1910, "Tertre Rouge", "6", "medium", famous),
           located(3870, 4110, "first Mulsanne chicane", "", "chicane", braking),
           located(5850, 6090, "second Mulsanne chicane", "", "chicane", braking),
           located(7560, 7730, "Mulsanne Corner", "", "slow", braking | famous),
           located(9670, 9830, "Indianapolis", "", "medium", braking | famous),
           located(10060, 10160, "Arnage", "", "slow", braking | famous),
           located(11340, 12420, "Porsche Curves", "", "fast", famous),
           located(13120, 13410, "Ford Chicanes", "", "chicane", braking | famous)},
          {"Mulsanne Straight is the main slipstream/overtake zone; prototypes pass GTs here",
           "Porsche Curves: let faster class by on the straights, not here",
           "Slow Zones are used for incidents (WEC)", "38 turns officially; most are unnamed kinks"}};
}

// "Spa" folds to three bytes and so matches the whole name only; the other aliases find the guide
// inside longer names. The final corner ends at 6640, and beyond it a look-ahead has to cross the
// line: at 6900 the first corner is 6982 - 6900 + 140 = 222 m away.
TrackGuide spa() {
  return {"Spa",
          {"Circuit de Spa-Francorchamps", "Spa", "Spa-Francorchamps",
           "Circuit de Spa-Francorchamps - Grand Prix Pits", "spa 2024 up"},
          6982,
          {located(140, 270, "La Source", "1", "hairpin", braking | famous),
           unlocated("Eau Rouge / Raidillon", "2-4", "fast", famous),
           unlocated("Kemmel Straight", "", "fast", plain),
           located(2140, 2310, "Les Combes", "5-7", "chicane", braking | famous),
           located(2780, 2930, "Bruxelles", "8", "hairpin", plain),
           unlocated("", "", "medium", plain),
           located(3580, 3660, "Pouhon", "10-11", "fast", famous),
           located(4240, 4370, "Fagnes", "12-13", "medium", plain),
           located(4730, 4800, "Stavelot", "14-15", "medium", plain),
           unlocated("Blanchimont", "", "fast", famous),
           located(6380, 6640, "Bus Stop chicane", "18-19", "chicane", braking | famous)},
          {"Eau Rouge flat in GT3 in the dry", "Kemmel slipstream into Les Combes is the pass",
           "weather often differs across the lap",
           "track limits monitored at the Bus Stop and Raidillon exit"}};
}

// The seventh corner passes its numbers twice: turn() makes the display name "Turn 8-10", and the
// turns field stays "8-10".
TrackGuide monza() {
  return {"Monza",
          {"Autodromo Nazionale Monza", "Monza", "Autodromo Nazionale Monza - Grand Prix",
           "monza full"},
          5781,
          {located(760, 940, "Variante del Rettifilo", "1-2", "chicane", braking | famous),
           unlocated("Curva Grande", "3", "fast", famous),
           located(1980, 2140, "Variante della Roggia", "4-5", "chicane", braking | famous),
           located(2430, 2500, "Lesmo 1", "6", "medium", famous),
           located(2770, 3020, "Lesmo 2", "7", "medium", famous),
           unlocated("Curva del Serraglio", "", "kink", plain),
           located(3810, 3940, turn("8-10"), "8-10", "chicane", famous),
           located(5000, 5170, "Curva Parabolica", "11", "medium", famous)},
          {"slipstream decides overtakes; low drag", "Rettifilo and Roggia are the passing spots"}};
}

// Called twice, once for entry 3 of the table and once for the reduced guide, so a change to the
// aliases or notes here reaches both. Lap length and corners matter to the table entry alone.
TrackGuide bahrain() {
  return {"Bahrain",
          {"Bahrain International Circuit", "Sakhir", "Bahrain"},
          5387,
          {located(570, 730, "Turn 1", "1", "hairpin", braking),
           unlocated("Turn 2-3", "2-3", "fast", plain),
           located(1390, 1530, "Turn 4", "4", "medium", braking),
           located(1800, 1930, "Turns 5-7", "5-7", "fast", plain),
           located(2160, 2260, "Turn 8", "8", "hairpin", braking),
           located(2560, 2730, "Turn 9-10", "9-10", "slow", braking),
           located(3310, 3440, "Turn 11", "11", "medium", braking),
           located(3900, 4100, "Turn 12-13", "12-13", "fast", plain),
           located(4750, 4890, "Turn 14", "14", "slow", braking),
           unlocated("Turn 15", "15", "medium", plain)},
          {"track limits at T4 exit", "abrasive surface: tyre wear is high",
           "night race in WEC: track cools and grip changes",
           "LMU also has Outer, Paddock and Endurance layouts"}};
}

// With no lap length, the corner queries answer nothing whatever lap is passed in. Giving any
// corner here a span means giving the guide a lap length too, as the data test requires. "Fuji"
// has four bytes and so may match inside a longer name.
TrackGuide fuji() {
  return {"Fuji",
          {"Fuji International Speedway", "Fuji Speedway", "Fuji",
           "Fuji International Speedway - Grand Prix", "fuji gp"},
          std::nullopt,
          {unlocated("TGR Corner", "1", "hairpin", braking),
           unlocated("Coca-Cola Corner", "3", "medium", plain),
           unlocated("100R", "4-5", "fast", famous),
           unlocated("Advan Corner", "6", "hairpin", braking),
           unlocated("300R", "9", "fast", plain),
           unlocated("Dunlop Corner", "10-12", "chicane", braking),
           unlocated("GR Supra Corner", "15", "slow", plain),
           unlocated("Panasonic Corner", "16", "slow", plain)},
          {"very long straight: drag and slipstream matter",
           "final sector is slow and twisty: GT3s gain on prototypes there",
           "track limits at T1, T3, T15, T16 exits"}};
}

// The list starts at turn 6 and skips numbers, so a position in it is not a turn number: index 0
// is turn 6, index 2 is turn 9.
TrackGuide sebring() {
  return {"Sebring",
          {"Sebring International Raceway", "Sebring",
           "Sebring International Raceway - International", "sebring international"},
          std::nullopt,
          {unlocated("Big Bend", "6", "fast", plain),
           unlocated("Hairpin", "7", "hairpin", braking),
           unlocated(turn("9"), "9", "fast", plain),
           unlocated(turn("10"), "10", "slow", braking),
           unlocated(turn("11"), "11", "fast", plain),
           unlocated("Tower Turn", "13", "slow", plain),
           unlocated(turn("14"), "14", "fast", plain),
           unlocated(turn("15"), "15", "chicane", braking),
           unlocated("Le Mans Curve", "16", "medium", braking),
           unlocated("Sunset Bend", "17", "fast", braking)},
          {"extremely bumpy, concrete runway sections: car bottoms out",
           "Turn 17 exit speed sets up the front straight",
           "LMU also has a 'School Circuit' layout"}};
}

// The empty braces stand for the corner list and have to stay, since the notes reach their field
// by position. The guide can still be found and gives its notes. Both spellings of the name fold
// to the same text.
TrackGuide portimao() {
  return {"Portimão",
          {"Autodromo Internacional do Algarve", "Algarve International Circuit", "Portimao",
           "Portimão", "Algarve International Circuit - Grand Prix", "algarve gp"},
          std::nullopt,
          {},
          {"big elevation changes and blind crests ('rollercoaster')",
           "LMU layout is the ELMS configuration"}};
}

TrackGuide imola() {
  return {"Imola",
          {"Imola", "imola gp"},
          std::nullopt,
          {unlocated("Variante Tamburello", "2-4", "chicane", braking | famous),
           unlocated(turn("5-6"), "5-6", "chicane", plain),
           unlocated("Tosa", "7", "hairpin", braking | famous),
           unlocated("Piratella", "9", "medium", plain),
           unlocated("Acque Minerali", "11-13", "medium", famous),
           unlocated("Variante Alta", "14-15", "chicane", plain),
           unlocated("Rivazza", "17-18", "medium", braking | famous),
           unlocated("Variante Bassa", "19", "kink", plain)},
          {"old-school, narrow: passing is hard; Tamburello is the best chance",
           "kerbs at Variante Alta can launch the car"}};
}

// Were "Texas" an ordinary alias, "Texas Motor Speedway" would land here; as an exact one it
// answers the bare name alone.
TrackGuide cota() {
  return {"COTA",
          {"Circuit of the Americas", "COTA", "Circuit of the Americas - Grand Prix", "cota gp"},
          std::nullopt,
          {unlocated("Big Red", "1", "hairpin", braking),
           unlocated("The Esses", "3-6", "fast", plain)},
          {"track limits rigorously enforced, especially T19",
           "T1, T11/T12 are the overtaking spots", "LMU also has a 'COTA National' layout"},
          {"Texas"}};
}

// Reaches overlap here: Ferradura ends at 2130 and counts until 2280, while Pinheirinho starts at
// 2260. Between the two the later start wins, so 2270 is in Pinheirinho. "Brazil" has to be the
// whole name, in upper or lower case.
TrackGuide interlagos() {
  return {"Interlagos",
          {"Interlagos", "interlagos gp"},
          4273,
          {located(120, 340, turn("1-2"), "1-2", "chicane", braking | famous),
           unlocated("Curva do Sol", "3", "fast", famous),
           unlocated("Reta Oposta", "", "fast", famous),
           located(1260, 1410, "Descida do Lago", "4-5", "medium", braking | famous),
           located(1930, 2130, "Ferradura", "6-7", "fast", famous),
           unlocated("Laranjinha", "8", "slow", famous),
           located(2260, 2350, "Pinheirinho", "9", "slow", famous),
           located(2670, 2760, "Bico de Pato", "10", "hairpin", famous),
           unlocated("Mergulho", "11", "medium", famous),
           located(3150, 3250, "Junção", "12", "slow", famous),
           unlocated("Café", "13", "kink", plain),
           unlocated("Subida dos Boxes", "14", "fast", famous),
           unlocated("Arquibancadas", "15", "fast", plain)},
          {"anticlockwise lap", "sudden rain common"},
          {"Brazil"}};
}

// "Qatar" is an ordinary alias and matches inside a longer name, while "Losail" alone has to be
// the whole name. The corner list is empty, so the guide serves for its notes.
TrackGuide lusail() {
  return {"Lusail",
          {"Lusail International Circuit", "Losail International Circuit", "Qatar", "Lusail"},
          std::nullopt,
          {},
          {"WEC runs at night: track temp drops", "corners are numbered, not named",
           "LMU also has 'Lusail International Circuit Short'"},
          {"Losail"}};
}

// All 14 entries lack a span, so the located list is empty and a query by distance finds nothing,
// even with a lap such as 5891. A straight is entered like a corner, with an empty turns field.
TrackGuide silverstone() {
  return {"Silverstone",
          {"Silverstone Circuit", "Silverstone", "Silverstone GP - WEC",
           "Silverstone Circuit - Grand Prix", "silverstone 2019 gp"},
          std::nullopt,
          {unlocated("Abbey", "1", "fast", plain),
           unlocated("Farm Curve", "2", "fast", plain),
           unlocated("Village", "3", "slow", braking),
           unlocated("The Loop", "4", "hairpin", plain),
           unlocated("Aintree", "5", "fast", plain),
           unlocated("Brooklands", "6", "slow", braking),
           unlocated("Luffield", "7", "slow", plain),
           unlocated("Woodcote", "8", "fast", plain),
           unlocated("Copse", "9", "fast", famous),
           unlocated("Maggotts, Becketts, Chapel", "10-14", "fast", famous),
           unlocated("Hangar Straight", "", "fast", plain),
           unlocated("Stowe", "15", "fast", braking | famous),
           unlocated("Vale", "16", "slow", braking),
           unlocated("Club", "17-18", "medium", famous)},
          {"Maggotts-Becketts eats the left-front tyre",
           "Stowe, Vale and Village/Brooklands are passing spots", "weather changes fast",
           "LMU also has International and National layouts"}};
}

// One alias is enough for each layout whose name contains it, such as "Le Castellet 1av2-short";
// those layouts then share this guide.
TrackGuide le_castellet() {
  return {"Le Castellet",
          {"Le Castellet"},
          std::nullopt,
          {unlocated("Verrerie", "1-2", "chicane", plain),
           unlocated("Hotel", "3-4", "chicane", braking),
           unlocated("Camp", "5", "medium", plain),
           unlocated("Sainte-Baume", "6-7", "medium", braking),
           unlocated("Mistral Straight", "", "fast", plain),
           unlocated("Montreal chicane", "8-9", "chicane", braking),
           unlocated("Signes", "10", "fast", famous),
           unlocated("Double Droite du Beausset", "11-12", "medium", plain),
           unlocated("Bendor", "13-14", "medium", plain),
           unlocated("Garlaban", "15", "slow", plain),
           unlocated("Lac", "16", "medium", plain),
           unlocated("Pont", "17", "slow", plain)},
          {"huge blue/red run-off areas: track limits rather than gravel punish mistakes",
           "LMU layouts: 1a, 1av2, 1av2-short, 3a"}};
}

// The corner ending at 3510 counts until 3660, ten metres before the next one starts at 3670.
// After the one ending at 1740 the gap is longer, from 1890 to 1990.
TrackGuide barcelona() {
  return {"Barcelona",
          {"Circuit de Barcelona-Catalunya", "Barcelona", "Catalunya", "Montmelo",
           "Circuit de Barcelona-Catalunya - Grand Prix", "barcelona gp"},
          4655,
          {located(660, 850, "Elf", "1", "medium", braking),
           unlocated("Renault", "3", "fast", plain),
           located(1570, 1740, "Repsol", "4", "medium", plain),
           located(1990, 2130, "Seat", "5", "slow", plain),
           located(2430, 2550, "Turns 7-8", "7-8", "chicane", plain),
           unlocated("Campsa", "9", "fast", plain),
           located(3330, 3510, "La Caixa", "10", "hairpin", braking),
           located(3670, 3790, "Turn 12", "12", "medium", plain),
           located(4240, 4340, "Turns 13-14", "13-14", "fast", plain)},
          {"hard to pass: everything hinges on the main straight into T1",
           "tyre-hungry (T3, T9)"}};
}

// The display name does not have to be an alias, and here it is not. Three of the six entries have
// an empty turns field.
TrackGuide daytona() {
  return {"Daytona",
          {"Daytona International Speedway", "Daytona International Speedway (Road Course)",
           "Daytona Road Course", "Daytona International Speedway - Road Course",
           "daytona 2011 road"},
          std::nullopt,
          {unlocated("Kink", "2", "kink", plain),
           unlocated("International Horseshoe", "3", "hairpin", braking | famous),
           unlocated("West Horseshoe", "6", "hairpin", plain),
           unlocated("NASCAR Turns 1-2", "", "fast", plain),
           unlocated("Bus Stop", "", "chicane", braking | famous),
           unlocated("NASCAR Turns 3-4 and tri-oval", "", "fast", plain)},
          {"slipstream on the banking decides passes into T1 and the Bus Stop",
           "Rolex 24 runs mostly in the dark"}};
}

TrackGuide laguna_seca() {
  return {"Laguna Seca",
          {"WeatherTech Raceway Laguna Seca", "Laguna Seca", "Mazda Raceway Laguna Seca",
           "lagunaseca"},
          3590,
          {located(310, 440, turn("2"), "2", "hairpin", braking | famous),
           located(2320, 2460, "Corkscrew", "8-8A", "chicane", famous),
           located(2640, 2760, turn("9"), "9", "fast", plain)},
          {"two or three passing zones per lap: T2, T5 (uphill), T11",
           "Corkscrew: brake before you can see the apex"}};
}

TrackGuide road_atlanta() {
  return {"Road Atlanta",
          {"Michelin Raceway Road Atlanta", "Road Atlanta", "Road Atlanta - Full Course",
           "roadatlanta full"},
          std::nullopt,
          {unlocated("The Esses", "2-5", "fast", plain)},
          {"Petit Le Mans venue", "T10a is the pass; T12 is daunting downhill"}};
}

// A corner name is not unique across guides: "Hairpin" also occurs at Sebring and Suzuka, so it
// identifies a corner just together with its track.
TrackGuide long_beach() {
  return {"Long Beach",
          {"Streets of Long Beach Circuit", "Long Beach Street Circuit", "Long Beach",
           "longbeach"},
          std::nullopt,
          {unlocated("Hairpin", "11", "hairpin", braking | famous)},
          {"street circuit: walls everywhere, no margin",
           "Shoreline Drive is the long curved straight"}};
}

// Even the straight and the grouped final corners need a kind, because the data test accepts
// nothing but its six words for guides of the table.
TrackGuide watkins_glen() {
  return {"Watkins Glen",
          {"Watkins Glen International", "The Glen", "Watkins Glen International - Boot",
           "watkinsglen 2021 fullcourse"},
          std::nullopt,
          {unlocated("The 90", "1", "slow", braking),
           unlocated("The Esses", "2-4", "fast", famous),
           unlocated("Back Straight", "", "fast", plain),
           unlocated("Bus Stop", "5", "chicane", braking | famous),
           unlocated("Outer Loop", "", "fast", plain),
           unlocated("The Boot", "", "medium", braking | famous),
           unlocated("final two corners", "", "medium", plain)},
          {"Bus Stop and the 90 are the passes"}};
}

// No alias here is the bare circuit name, so "Nürburgring Nordschleife" contains none of them and
// goes to the other guide. The fifth corner has neither name nor numbers but keeps its place and
// counts among the 8.
TrackGuide nurburgring() {
  return {"Nürburgring",
          {"Nürburgring Grand-Prix-Strecke", "Nurburgring GP",
           "Nürburgring Grand-Prix-Strecke - Grand Prix", "nurburgring gp"},
          std::nullopt,
          {unlocated("Castrol-S / Yokohama-S", "1", "slow", braking),
           unlocated("Mercedes-Arena", "", "slow", plain),
           unlocated("Ford-Kurve", "", "medium", plain),
           unlocated("Dunlop-Kehre", "", "hairpin", braking),
           unlocated("", "", "fast", plain),
           unlocated("Kumho/Bit-Kurve", "", "medium", plain),
           unlocated("Veedol-Schikane / NGK chicane", "", "chicane", braking),
           unlocated("Coca-Cola Kurve", "", "medium", plain)},
          {"sponsor corner names change often; prefer turn numbers"}};
}

// Four of the 34 entries have an empty name, at indexes 17, 19, 26 and 31. They hold their places
// in the list, and a test reads index 17 for its famous flag, so leaving one out would shift the
// rest. The kind is "medium" throughout and tells no corners apart.
TrackGuide nordschleife() {
  return {"Nordschleife",
          {"Nürburgring Nordschleife", "Nordschleife", "Green Hell",
           "Nürburgring Combined - Gesamtstrecke 24h",
           "nurburgring nordschleife / nurburgring combined"},
          std::nullopt,
          {unlocated("Hatzenbach", "", "medium", plain),
           unlocated("Hocheichen", "", "medium", plain),
           unlocated("Quiddelbacher Höhe", "", "medium", plain),
           unlocated("Flugplatz", "", "medium", famous),
           unlocated("Schwedenkreuz", "", "medium", plain),
           unlocated("Aremberg", "", "medium", plain),
           unlocated("Fuchsröhre", "", "medium", famous),
           unlocated("Adenauer Forst", "", "medium", famous),
           unlocated("Metzgesfeld", "", "medium", plain),
           unlocated("Kallenhard", "", "medium", plain),
           unlocated("Wehrseifen", "", "medium", plain),
           unlocated("Breidscheid", "", "medium", plain),
           unlocated("Ex-Mühle", "", "medium", plain),
           unlocated("Bergwerk", "", "medium", plain),
           unlocated("Kesselchen", "", "medium", plain),
           unlocated("Klostertal", "", "medium", plain),
           unlocated("Steilstrecke", "", "medium", plain),
           unlocated("", "", "medium", famous),
           unlocated("Hohe Acht", "", "medium", plain),
           unlocated("", "", "medium", plain),
           unlocated("Wippermann", "", "medium", plain),
           unlocated("Eschbach", "", "medium", plain),
           unlocated("Brünnchen", "", "medium", famous),
           unlocated("Eiskurve", "", "medium", plain),
           unlocated("Pflanzgarten", "", "medium", famous),
           unlocated("Sprunghügel", "", "medium", plain),
           unlocated("", "", "medium", plain),
           unlocated("Schwalbenschwanz", "", "medium", plain),
           unlocated("Kleines Karussell", "", "medium", plain),
           unlocated("Galgenkopf", "", "medium", plain),
           unlocated("Döttinger Höhe", "", "medium", famous),
           unlocated("", "", "medium", plain),
           unlocated("Tiergarten", "", "medium", plain),
           unlocated("Hohenrain-Schikane", "", "medium", plain)},
          {"names only, in lap order; ~73 corners, no official numbering",
           "Code 60 zones in 24h racing"}};
}

// Turn numbers are text, not keys: the second entry covers 3-7 and the third is 7 again. The alias
// "Suzuka" ties at six bytes with "Sakhir" and wins by standing later in the table.
TrackGuide suzuka() {
  return {"Suzuka",
          {"Suzuka International Racing Course", "Suzuka",
           "Suzuka International Racing Course - Grand Prix", "suzuka grandprix"},
          std::nullopt,
          {unlocated("First Curve", "1-2", "fast", braking),
           unlocated("S Curves", "3-7", "fast", famous),
           unlocated("Dunlop Curve", "7", "fast", plain),
           unlocated(turn("8-9"), "8-9", "medium", famous),
           unlocated("Hairpin", "11", "hairpin", braking),
           unlocated("Spoon Curve", "13-14", "medium", famous),
           unlocated("130R", "15", "fast", famous),
           unlocated("Casio Triangle", "16-17", "chicane", braking | famous),
           unlocated("Final Curve", "18", "fast", plain)},
          {"figure-of-eight layout"}};
}

// Three entries in a row have neither name nor numbers, so code that shows corner names has to
// cope with an empty one.
TrackGuide bathurst() {
  return {"Bathurst",
          {"Mount Panorama Circuit", "Bathurst", "bathurst"},
          std::nullopt,
          {unlocated("Hell Corner", "1", "slow", braking | famous),
           unlocated("Mountain Straight", "", "fast", plain),
           unlocated(turn("2"), "2", "slow", braking),
           unlocated("The Cutting", "3", "slow", famous),
           unlocated("", "", "medium", plain),
           unlocated("", "", "medium", plain),
           unlocated("", "", "fast", plain),
           unlocated("Skyline", "", "medium", famous),
           unlocated("The Esses / The Dipper", "", "medium", famous),
           unlocated("Conrod Straight", "", "fast", famous),
           unlocated("The Chase", "", "chicane", braking | famous)},
          {"walls everywhere across the mountain"}};
}

// The empty braces at the end are the notes, and this is the one guide of the table without them;
// the data test asks for aliases but not for notes.
TrackGuide road_america() {
  return {"Road America",
          {"Road America", "Elkhart Lake", "Road America - Full", "roadamerica full"},
          std::nullopt,
          {unlocated("Carousel", "9-10", "medium", famous),
           unlocated("The Kink", "11", "fast", famous),
           unlocated("Canada Corner", "12", "slow", braking | famous),
           unlocated("Thunder Valley", "13", "medium", plain)},
          {}};
}

// "Austria" matches the whole name only, so the reverse layout needs an entry of its own;
// "Salzburgring Austria" contains the word and still finds nothing.
TrackGuide red_bull_ring() {
  return {"Red Bull Ring",
          {"Red Bull Ring", "Spielberg", "Red Bull Ring - Grand Prix", "spielberg gp"},
          std::nullopt,
          {unlocated(turn("1"), "1", "slow", braking),
           unlocated("Remus", "3", "hairpin", braking),
           unlocated("Schlossgold", "4", "slow", braking),
           unlocated("Rauch", "6", "medium", plain),
           unlocated("Würth Kurve", "7", "fast", plain),
           unlocated(turn("9"), "9", "fast", plain),
           unlocated("Red Bull Mobile", "10", "medium", plain)},
          {"track limits strictly enforced at many corners"},
          {"Austria", "Austria (reverse)"}};
}

// Last in the table, so at equal alias length this guide beats the others. A guide added after it
// takes that place.
TrackGuide zandvoort() {
  return {"Zandvoort",
          {"Circuit Zandvoort", "Circuit Park Zandvoort", "Zandvoort",
           "Circuit Zandvoort - Grand Prix", "zandvoort 2023 gp"},
          std::nullopt,
          {unlocated("Tarzanbocht", "1", "hairpin", braking | famous),
           unlocated(turn("2"), "2", "medium", plain),
           unlocated(turn("3"), "3", "medium", famous),
           unlocated("Hunserug", "4", "fast", plain),
           unlocated("Scheivlak", "7", "fast", plain),
           unlocated(turn("11"), "11", "slow", braking),
           unlocated(turn("14"), "14", "fast", plain)},
          {"narrow and hard to pass outside Tarzan"}};
}

// Kept out of the table and reached through names starting with "f1:", the rest being equal to the
// alias apart from case: "f1:MELBOURNE" matches, "f1:Melbourne Park" does not. The empty kinds are
// accepted by the data test for this guide alone.
TrackGuide melbourne() {
  return {"Melbourne",
          {"Melbourne"},
          5276,
          {located(250, 410, "Corner 1", "", "", braking),
           located(940, 1120, "Corner 2", "", "", braking),
           located(1800, 1920, "Corner 3", "", "", plain),
           located(3200, 3380, "Corner 4", "", "", plain),
           located(4010, 4130, "Corner 5", "", "", braking),
           located(4520, 4650, "Corner 6", "", "", plain)},
          {}};
}

// The order is part of the behaviour: a tie between equally long aliases goes to the later guide,
// and the tests address guides by index.
std::vector<TrackGuide> build_table() {
  std::vector<TrackGuide> table;
  // Room for the 26 guides below, so the vector does not regrow while it is filled; a different
  // count would cost a reallocation, not correctness.
  table.reserve(26);
  table.push_back(le_mans());
  table.push_back(spa());
  table.push_back(monza());
  table.push_back(bahrain());
  table.push_back(fuji());
  table.push_back(sebring());
  table.push_back(portimao());
  table.push_back(imola());
  table.push_back(cota());
  table.push_back(interlagos());
  table.push_back(lusail());
  table.push_back(silverstone());
  table.push_back(le_castellet());
  table.push_back(barcelona());
  table.push_back(daytona());
  table.push_back(laguna_seca());
  table.push_back(road_atlanta());
  table.push_back(long_beach());
  table.push_back(watkins_glen());
  table.push_back(nurburgring());
  table.push_back(nordschleife());
  table.push_back(suzuka());
  table.push_back(bathurst());
  table.push_back(road_america());
  table.push_back(red_bull_ring());
  table.push_back(zandvoort());
  return table;
}

// Starts from the full guide so that name, aliases and notes stay the same in both.
TrackGuide build_bahrain_reduced() {
  TrackGuide guide = bahrain();
  // Both go together: without a lap length no distance is trusted, and a located corner in a guide
  // that has none breaks the rule the data test checks.
  guide.lap_m.reset();
  guide.corners.clear();
  return guide;
}

}  // namespace

// Built at the first call, once even when threads race for it, and unchanged afterwards. The span
// and pointers to its guides therefore stay valid until the static is destroyed at exit.
std::span<const TrackGuide> track_guide_table() {
  static const std::vector<TrackGuide> table = build_table();
  return table;
}

// Decides by address, not by content: the F1 guide, the reduced Bahrain guide and a copy of a
// table entry give false.
bool track_guide_of_table(const TrackGuide& guide) {
  const std::span<const TrackGuide> table = track_guide_table();
  // The guide may lie outside the array, where a plain < between pointers has an unspecified
  // result; std::less and std::less_equal give a total order. The test is data <= address < data +
  // size, so one past the end is not in the table.
  return std::less_equal<const TrackGuide*>{}(table.data(), &guide) &&
         std::less<const TrackGuide*>{}(&guide, table.data() + table.size());
}

// One object for the whole run, so callers may hold and compare its address.
const TrackGuide& track_guide_f1() {
  static const TrackGuide guide = melbourne();
  return guide;
}

// A separate object with its own address, so a caller can tell it from table entry 3 although both
// are named "Bahrain".
const TrackGuide& track_guide_bahrain_reduced() {
  static const TrackGuide guide = build_bahrain_reduced();
  return guide;
}

}  // namespace wendivalo::engine
